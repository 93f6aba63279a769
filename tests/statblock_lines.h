#pragma once

// Helpers for tests that look at a part of a statblock.

#include <string>
#include <string_view>
#include <vector>

#include "run_design.h"

namespace ferrovane::testing {

using Lines = std::vector<std::string>;

// The lines from the first one starting with `first` (inclusive) up to the
// first one starting with any of `stops` (exclusive), or to the end.
inline Lines Section(const Lines& lines, std::string_view first,
                     std::initializer_list<std::string_view> stops) {
  Lines out;
  bool inside = false;
  for (const std::string& line : lines) {
    if (!inside && line.starts_with(first)) inside = true;
    else if (inside) {
      for (std::string_view stop : stops) {
        if (line.starts_with(stop)) return out;
      }
    }
    if (inside) out.push_back(line);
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
  for (const std::string& line : statblock.lines) {
    if (line.starts_with(prefix)) return line;
  }
  return "";
}

}  // namespace ferrovane::testing
