/*
 * Numbers the combinations of the axes' values and finds a combination again from its number,
 * using strides the constructor works out from the last axis to the first.
 */
#include "batch/variant_space.h"

#include <stdexcept>

namespace ferrovane::batch {

VariantSpace::VariantSpace(DesignInputs base, std::vector<VariantAxis> axes, RunOptions run)
    : base_(std::move(base)), axes_(std::move(axes)), run_(run), strides_(axes_.size()) {
  for (std::size_t a = axes_.size(); a-- > 0;) {
    strides_[a] = size_;
    const std::size_t values = axes_[a].values.size();
    // Checked by division before multiplying, since the product itself would wrap round unnoticed.
    if (values != 0 && size_ > static_cast<std::size_t>(-1) / values) {
      throw std::length_error("more variants than a size_t counts");
    }
    size_ *= values;
  }
}

// The variant must be below size(). Axes of 3 and 4 values have strides 4 and 1, so variant 7
// takes indices 1 and 3.
std::size_t VariantSpace::ValueIndex(std::size_t variant, std::size_t axis) const {
  return variant / strides_[axis] % axes_[axis].values.size();
}

const FieldValue& VariantSpace::Value(std::size_t variant, std::size_t axis) const {
  return axes_[axis].values[ValueIndex(variant, axis)];
}

void VariantSpace::Apply(std::size_t variant, DesignInputs& inputs) const {
  for (std::size_t a = 0; a < axes_.size(); ++a) ApplyField(Value(variant, a), inputs);
}

DesignInputs VariantSpace::Inputs(std::size_t variant) const {
  DesignInputs inputs = base_;
  Apply(variant, inputs);
  return inputs;
}

}  // namespace ferrovane::batch
