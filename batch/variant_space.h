#pragma once

// The variants of a design: a base design and the controls varied over it,
// each over a list of values; every combination is one variant, numbered
// with the first control changing slowest (as nested loops over the axes
// in order would visit them).
//
//   VariantSpace space(base, {{spec, values}, ...});
//   RunVariants<Row>(space, make, consume, options);
//
// RunVariants runs every variant on every core: make(variant, inputs,
// statblock, out) fills the result of one variant on a worker thread (called
// on several threads at once, so it must only read shared state), and
// consume(variant, out) receives the results in variant order on the calling
// thread, as RunOrdered does (batch/batch_engine.h).

#include <cstddef>
#include <utility>
#include <vector>

#include "batch/batch_engine.h"
#include "design/design_inputs.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane::batch {

// One varied control and its values, each an assignment as a design file
// line gives it.
struct VariantAxis {
  const ControlSpec* spec = nullptr;
  std::vector<FieldValue> values;
};

class VariantSpace {
 public:
  VariantSpace(DesignInputs base, std::vector<VariantAxis> axes, RunOptions run = {});

  const DesignInputs& Base() const { return base_; }
  const std::vector<VariantAxis>& Axes() const { return axes_; }
  const RunOptions& Run() const { return run_; }

  // The number of variants: the product of the axes' value counts (1 with no
  // axis, 0 when an axis has no value).
  std::size_t size() const { return size_; }

  // The value the variant gives the axis, and its place in the axis' values.
  const FieldValue& Value(std::size_t variant, std::size_t axis) const;
  std::size_t ValueIndex(std::size_t variant, std::size_t axis) const;

  // Sets every varied control in inputs to the variant's value; the other
  // controls are left as they are.
  void Apply(std::size_t variant, DesignInputs& inputs) const;

  // The base with the variant's values applied.
  DesignInputs Inputs(std::size_t variant) const;

 private:
  DesignInputs base_;
  std::vector<VariantAxis> axes_;
  RunOptions run_;
  std::vector<std::size_t> strides_;  // variants between two values of an axis
  std::size_t size_ = 1;
};

template <typename Result, typename Make, typename Consume>
bool RunVariants(const VariantSpace& space, Make make, Consume consume,
                 const BatchOptions& options = {}) {
  const auto makeWorker = [&space, &make] {
    return [&space, &make, inputs = space.Base()](std::size_t variant, Result& out) mutable {
      space.Apply(variant, inputs);
      const Statblock statblock = RunDesign(inputs, space.Run());
      make(variant, std::as_const(inputs), statblock, out);
    };
  };
  return RunOrdered<Result>(space.size(), makeWorker, consume, options);
}

}  // namespace ferrovane::batch
