#pragma once

// A statblock's main lines as the cells of a table row: the value text of
// each stat's main line, found in one pass over the lines.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/statblock.h"

namespace ferrovane::batch {

// By stat: the text after the main line's label, as the statblock shows it;
// empty for a stat the run wrote no line for (a stopped run's later stats).
using StatTexts = std::array<std::string_view, kStatFormats.size()>;

// Views into lines, valid while they live unchanged.
StatTexts MainLineTexts(const StatblockLines& lines);

// The stat whose main line has that label ("Damage", "PRAV ST"), if any.
std::optional<Stat> StatLabelled(std::string_view label);

// The run's numbers of stats as plain numbers, the columns a CSV table
// carries beside the statblock's texts so that a spreadsheet can sum and
// sort them: one column a number, its header naming the stat and its unit
// ("Weight (lb)", "Cost ($)"; damage as dice and adds, range as 1/2D and
// Max). The headers of the number columns of those stats, in order:
std::vector<std::string_view> NumberHeaders(std::span<const Stat> stats);
// and their cells for a run's values, each the shortest text that reads
// back as the number, empty where the run has none. `cells` is reused.
void NumberCells(std::span<const Stat> stats, const StatValues& values,
                 std::vector<std::string>& cells);

// Where a row stands in the order of one column, the same in the window's
// armoury and in `ferrovane-cli table --sort`: first the rows with a number,
// by it (a stat's SortValue, the tech level); then the affliction beams'
// Damage ("HT-3(5) aff"), by the affliction's level; then the rows with a
// text and no number (a name, a jet's RoF), by the text, ASCII letters of
// either case together; last the rows without a value (a file that could
// not be read, a stat a stopped run never reached, no message), whichever
// way the column is sorted.
struct SortKey {
  enum class Group : std::uint8_t { Number, Affliction, Text, None };
  Group group = Group::None;
  double number = 0;
  std::string text;
};

// Less than zero where a comes before b in ascending order, zero where they
// tie (the rows then keep the order of their files).
int CompareSortKeys(const SortKey& a, const SortKey& b);

}  // namespace ferrovane::batch
