#pragma once

// A statblock's main lines as the cells of a table row: the value text of
// each stat's main line, found in one pass over the lines.

#include <array>
#include <optional>
#include <string_view>

#include "design/statblock.h"

namespace ferrovane::batch {

// By stat: the text after the main line's label, as the statblock shows it;
// empty for a stat the run wrote no line for (a stopped run's later stats).
using StatTexts = std::array<std::string_view, kStatFormats.size()>;

// Views into lines, valid while they live unchanged.
StatTexts MainLineTexts(const StatblockLines& lines);

// The stat whose main line has that label ("Damage", "PRAV ST"), if any.
std::optional<Stat> StatLabelled(std::string_view label);

}  // namespace ferrovane::batch
