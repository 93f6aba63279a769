#pragma once

// A statblock beside a pinned one: which lines say something else than the
// pinned statblock's, and how much the weight, cost and shots changed.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design/statblock.h"

namespace ferrovane {

// A line of the current statblock that differs from the pinned one: the
// pinned line of the same label, or none where the pinned statblock has no
// such line.
struct ChangedLine {
  std::size_t line;
  std::optional<std::string> pinned;
};

// The lines are paired by what they state (the header, a line by its label,
// a note by its whole text), the n-th of a label with the n-th.
std::vector<ChangedLine> ChangedLines(const StatblockLines& pinned, const StatblockLines& current);

// "Weight +1 lb, Cost +$250": the changes of the Weight, Cost and Shots
// lines' numbers that both statblocks have and that changed.
std::string ChangeSummary(const StatblockLines& pinned, const StatblockLines& current,
                          char decimalSeparator);

}  // namespace ferrovane
