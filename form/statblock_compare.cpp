#include "form/statblock_compare.h"

#include <map>
#include <string_view>

#include "design/numeric.h"

namespace ferrovane {

namespace {

// The line between the main lines and the notes.
constexpr std::string_view kNotesSeparator = " ";

// What a line states: the header, a main or variant line by its label (up to
// the colon, or the first word where there is none), a note by its text.
class LineKeys {
 public:
  std::string_view Next(std::string_view line) {
    if (index_++ == 0) return "\n";
    if (line == kNotesSeparator) inNotes_ = true;
    if (inNotes_) return line;
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) return line.substr(0, colon + 1);
    return line.substr(0, line.find(' '));
  }

 private:
  std::size_t index_ = 0;
  bool inNotes_ = false;
};

// A number of the statblock: the line's start before it, the characters
// that end it, and how its change is written: name, sign, unit before and
// unit after the size.
struct Figure {
  std::string_view prefix;
  std::string_view ends;
  std::string_view name;
  std::string_view unitBefore;
  std::string_view unitAfter;
};

constexpr Figure kFigures[] = {
    {"Weight: ", "/", "Weight", "", " lb"},
    {"Cost $", "", "Cost", "$", ""},
    {"Shots: ", "(/", "Shots", "", ""},
};

std::optional<double> FigureIn(const StatblockLines& lines, const Figure& figure,
                               char decimalSeparator) {
  for (std::string_view line : lines) {
    if (!line.starts_with(figure.prefix)) continue;
    line.remove_prefix(figure.prefix.size());
    double value = 0;
    if (!TryParseReal(line.substr(0, line.find_first_of(figure.ends)), decimalSeparator, value)) {
      return std::nullopt;
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ChangedLine> ChangedLines(const StatblockLines& pinned, const StatblockLines& current) {
  std::map<std::string_view, std::vector<std::string_view>> pinnedByKey;
  LineKeys pinnedKeys;
  for (std::string_view line : pinned) pinnedByKey[pinnedKeys.Next(line)].push_back(line);
  std::map<std::string_view, std::size_t> used;
  std::vector<ChangedLine> changed;
  LineKeys keys;
  for (std::size_t i = 0; i < current.size(); ++i) {
    const std::string_view key = keys.Next(current[i]);
    const auto found = pinnedByKey.find(key);
    std::size_t& n = used[key];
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
    if (!before || !after || *before == *after) continue;
    const double change = *after - *before;
    if (!summary.empty()) summary += ", ";
    summary.append(figure.name).append(change < 0 ? " -" : " +").append(figure.unitBefore);
    summary += FormatReal(change < 0 ? -change : change, decimalSeparator);
    summary.append(figure.unitAfter);
  }
  return summary.empty() ? "Weight, Cost and Shots as pinned" : summary;
}

}  // namespace ferrovane
