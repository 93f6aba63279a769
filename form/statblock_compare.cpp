/*
 * Compares a pinned statblock with a current one in two independent ways. For the line view, the
 * pinned lines are gathered by key in their order, and a walk through the current lines takes them
 * up one at a time. For the summary, a small table drives a lookup that parses the same number
 * from both sides and words the difference. The keys are views, so the statblocks' text must stay
 * in place during a comparison.
 */
#include "form/statblock_compare.h"

#include <map>
#include <string_view>

#include "design/numeric.h"

namespace ferrovane {

namespace {

// What a line states: the header, a main or variant line by its label, the
// separator, a note by its text.
std::string_view KeyOf(const StatblockLines& lines, std::size_t i) {
  const LineParts parts = lines.Parts(i);
  switch (parts.kind) {
    case LineKind::Header:
      // One fixed key pairs the headers even when their text differs.
      return "\n";
    case LineKind::Main:
      return parts.label;
    case LineKind::Variant:  // "- " and its label
      return lines[i].substr(0, 2 + parts.label.size());
    case LineKind::Separator:
    case LineKind::Note:
      break;
  }
  // A reworded note has a new key, so it is reported with no pinned line.
  return lines[i];
}

// A number of the statblock: the main line it stands on, the characters
// before it and those that end it, and how its change is written: name,
// unit before and unit after the size.
struct Figure {
  Stat stat;
  std::string_view skip;
  std::string_view ends;
  std::string_view name;
  std::string_view unitBefore;
  std::string_view unitAfter;
};

constexpr Figure kFigures[] = {
    {Stat::Weight, "", "/", "Weight", "", " lb"},
    {Stat::Cost, "$", "", "Cost", "$", ""},
    {Stat::Shots, "", "(/", "Shots", "", ""},
};

std::optional<double> FigureIn(const StatblockLines& lines, const Figure& figure,
                               char decimalSeparator) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineParts parts = lines.Parts(i);
    if (parts.kind != LineKind::Main || parts.stat != figure.stat) continue;
    std::string_view value = parts.value;
    if (!value.starts_with(figure.skip)) return std::nullopt;
    value.remove_prefix(figure.skip.size());
    double number = 0;
    // An empty `ends`, as for Cost, finds npos and keeps the whole value; a Weight of "7.5/2" is
    // cut to "7.5".
    if (!TryParseReal(value.substr(0, value.find_first_of(figure.ends)), decimalSeparator,
                      number)) {
      return std::nullopt;
    }
    return number;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ChangedLine> ChangedLines(const StatblockLines& pinned, const StatblockLines& current) {
  std::map<std::string_view, std::vector<std::string_view>> pinnedByKey;
  for (std::size_t i = 0; i < pinned.size(); ++i)
    pinnedByKey[KeyOf(pinned, i)].push_back(pinned[i]);
  std::map<std::string_view, std::size_t> used;
  std::vector<ChangedLine> changed;
  for (std::size_t i = 0; i < current.size(); ++i) {
    const std::string_view key = KeyOf(current, i);
    const auto found = pinnedByKey.find(key);
    std::size_t& n = used[key];
    // With two pinned lines under a key, the third current one finds n at 2 and has no partner.
    // Pinned lines left over are not reported.
    if (found == pinnedByKey.end() || n >= found->second.size()) {
      changed.push_back({i, std::nullopt});
      continue;
    }
    const std::string_view before = found->second[n++];
    if (before != current[i]) changed.push_back({i, std::string(before)});
  }
  return changed;
}

std::string ChangeSummary(const StatblockLines& pinned, const StatblockLines& current,
                          char decimalSeparator) {
  std::string summary;
  for (const Figure& figure : kFigures) {
    const std::optional<double> before = FigureIn(pinned, figure, decimalSeparator);
    const std::optional<double> after = FigureIn(current, figure, decimalSeparator);
    // A figure that can't be read on either side is left out, like an unchanged one.
    if (!before || !after || *before == *after) continue;
    const double change = *after - *before;
    if (!summary.empty()) summary += ", ";
    // The sign goes before the unit and the size is written without it: 750 to 500 gives "Cost
    // -$250".
    summary.append(figure.name).append(change < 0 ? " -" : " +").append(figure.unitBefore);
    summary += FormatReal(change < 0 ? -change : change, decimalSeparator);
    summary.append(figure.unitAfter);
  }
  return summary.empty() ? "Weight, Cost and Shots as pinned" : summary;
}

}  // namespace ferrovane
