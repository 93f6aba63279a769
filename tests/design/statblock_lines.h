#pragma once

// Helpers for tests that look at a part of a statblock.

#include <string>
#include <string_view>
#include <vector>

#include "design/design_steps.h"
#include "design/run_design.h"

namespace ferrovane::testing {

using Lines = std::vector<std::string>;

// The lines from the first one starting with `first` (inclusive) up to the
// first one starting with any of `stops` (exclusive), or to the end.
// Takes statblock lines or a vector of strings.
template <typename LineRange>
Lines Section(const LineRange& lines, std::string_view first,
              std::initializer_list<std::string_view> stops) {
  Lines out;
  bool inside = false;
  for (std::string_view line : lines) {
    if (!inside && line.starts_with(first))
      inside = true;
    else if (inside) {
      for (std::string_view stop : stops) {
        if (line.starts_with(stop)) return out;
      }
    }
    if (inside) out.emplace_back(line);
  }
  return out;
}

// The Damage line and its variant lines.
inline Lines DamageLines(const Statblock& statblock) {
  return Section(statblock.lines, "Damage: ", {"Acc: ", " "});
}

// The Acc and Range lines and their variant lines.
inline Lines AccuracyAndRangeLines(const Statblock& statblock) {
  return Section(statblock.lines, "Acc: ", {"Weight: ", " "});
}

// The line starting with prefix, or "" when there is none.
inline std::string LineStartingWith(const Statblock& statblock, std::string_view prefix) {
  for (std::string_view line : statblock.lines) {
    if (line.starts_with(prefix)) return std::string(line);
  }
  return "";
}

// The run values a single step reads, set before it runs.
struct RunValues {
  double DamageDice = 0;
  double DfValue = 0;
  double EmptyWeight = 0;
  std::int32_t CellCount = 0;
  double LoadedWeight = 0;
  std::int32_t MalfValue = 0;
};

// The lines one step appends to a fresh run holding these values, and the
// error that stopped the step, if one did.
inline Statblock RunStep(void (*step)(RunContext&), const DesignInputs& in,
                         const RunValues& values) {
  Statblock statblock;
  RunContext run(in, '.', statblock);
  run.DamageDice = values.DamageDice;
  run.DfValue = values.DfValue;
  run.EmptyWeight = values.EmptyWeight;
  run.CellCount = values.CellCount;
  run.LoadedWeight = values.LoadedWeight;
  run.MalfValue = values.MalfValue;
  try {
    step(run);
  } catch (const RunError& error) {
    statblock.error = error.message();
  }
  return statblock;
}

}  // namespace ferrovane::testing
