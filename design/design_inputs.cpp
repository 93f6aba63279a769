#include "design/design_inputs.h"

#include <algorithm>
#include <array>

namespace ferrovane {

namespace {

// The controls in the order of their names, for a binary search: a design
// file names every control, so a scan of the table for each would cost the
// square of its length.
using ByName = std::array<const ControlSpec*, kControlCount>;

ByName SortedByName() {
  ByName sorted{};
  std::transform(std::begin(kControls), std::end(kControls), sorted.begin(),
                 [](const ControlSpec& spec) { return &spec; });
  std::sort(sorted.begin(), sorted.end(),
            [](const ControlSpec* a, const ControlSpec* b) { return a->name < b->name; });
  return sorted;
}

}  // namespace

const ControlSpec* FindControl(std::string_view name) {
  static const ByName sorted = SortedByName();
  const auto found = std::lower_bound(
      sorted.begin(), sorted.end(), name,
      [](const ControlSpec* spec, std::string_view key) { return spec->name < key; });
  return found != sorted.end() && (*found)->name == name ? *found : nullptr;
}

}  // namespace ferrovane
