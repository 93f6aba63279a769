#pragma once

// The controls a sweep varies: each argument NAME=VALUES read into the list
// of values the control takes, in order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/variant_space.h"
#include "formats/design_file.h"

namespace ferrovane::batch {

// The most variants a sweep or a search runs: the command line's --max
// unless it is given, and all that Find a Design runs (some tenths of a
// second of every core).
inline constexpr std::size_t kMaxVariants = 1'000'000;

// Whether a sweep can vary the control: a number edit, a choice or a flag,
// never the weapon's name.
bool CanVary(const ControlSpec& spec);

// A varied control before its values are made: the argument it came from and
// how many values it has, so that the size of a sweep is known first.
struct AxisPlan {
  std::string argument;
  const ControlSpec* spec = nullptr;
  // A range FROM..TO:STEP: FROM + i * STEP for i below count.
  double from = 0;
  double step = 1;
  // Otherwise the values as given (a list, or "all" spelt out).
  std::vector<std::string> listed;
  long double count = 0;
};

// The plan of one argument, or nullopt with the problem in `problem`, which
// quotes the argument.
std::optional<AxisPlan> PlanAxis(std::string_view argument, std::string& problem);

// The values of a plan, count of them.
VariantAxis MakeAxis(const AxisPlan& plan);

// The plans of the arguments: each planned, no control varied twice; or
// nullopt with the problem in `problem`.
std::optional<std::vector<AxisPlan>> PlanArguments(const std::vector<std::string>& arguments,
                                                   std::string& problem);

// How many variants the plans make: the product of their counts.
long double VariantCount(const std::vector<AxisPlan>& plans);

// The axes of the arguments: each planned, no control varied twice, and at
// most max variants in all; or nullopt with the problem in `problem` (the
// variants counted as "the NOUN has N variants").
std::optional<std::vector<VariantAxis>> PlanAxes(const std::vector<std::string>& arguments,
                                                 std::size_t max, std::string_view noun,
                                                 std::string& problem);

// The value of a field as a design file writes it.
std::string ShownValue(const FieldValue& field);

}  // namespace ferrovane::batch
