/*
 * Extracts a run's stats for table rows, as texts and as plain numbers, and orders rows by their
 * sort keys. NumberHeaders and NumberCells both walk kNumberColumns through ForEachNumberColumn,
 * so given the same stats a header and its cell land at the same position. CompareSortKeys settles
 * a pair by group, then number, then text, leaving the last step to CompareTexts.
 */
#include "batch/stat_columns.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace ferrovane::batch {

StatTexts MainLineTexts(const StatblockLines& lines) {
  StatTexts texts{};
  // Last line first, so that a stat's first main line is the one kept.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines.Kind(i) == LineKind::Main) {
      const LineParts parts = lines.Parts(i);
      texts[static_cast<std::size_t>(parts.stat)] = parts.value;
    }
  }
  return texts;
}

std::optional<Stat> StatLabelled(std::string_view label) {
  // Keeps an entry with an empty label, should the table hold one, from being taken for a match.
  if (label.empty()) return std::nullopt;
  const auto found = std::find_if(kStatFormats.begin(), kStatFormats.end(),
                                  [label](const StatFormat& f) { return f.label == label; });
  if (found == kStatFormats.end()) return std::nullopt;
  // The position in kStatFormats is the stat's enum value, so the table must stay in the order of
  // Stat.
  return static_cast<Stat>(found - kStatFormats.begin());
}

namespace {

// An absent value stays absent instead of turning into 0, which would read as a real figure.
template <typename T>
std::optional<double> AsNumber(const std::optional<T>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

struct NumberColumn {
  Stat stat;
  std::string_view header;
  std::optional<double> (*number)(const StatValues& values);
};

// In the order of the stats, a stat's columns side by side.
constexpr NumberColumn kNumberColumns[] = {
    {Stat::Damage, "Damage (dice)",
     [](const StatValues& v) {
       return v.damage ? AsNumber(std::optional(v.damage->count)) : std::nullopt;
     }},
    {Stat::Damage, "Damage (adds)",
     [](const StatValues& v) {
       return v.damage ? AsNumber(std::optional(v.damage->adds)) : std::nullopt;
     }},
    {Stat::Acc, "Acc (value)", [](const StatValues& v) { return AsNumber(v.acc); }},
    {Stat::Range, "Range 1/2D (yd)",
     [](const StatValues& v) {
       return v.range ? AsNumber(std::optional(v.range->half)) : std::nullopt;
     }},
    {Stat::Range, "Range Max (yd)",
     [](const StatValues& v) {
       return v.range ? AsNumber(std::optional(v.range->max)) : std::nullopt;
     }},
    {Stat::Weight, "Weight (lb)", [](const StatValues& v) { return v.weight; }},
    {Stat::RoF, "RoF (shots/s)", [](const StatValues& v) { return v.rof; }},
    {Stat::Shots, "Shots (value)", [](const StatValues& v) { return AsNumber(v.shots); }},
    {Stat::ST, "ST (value)", [](const StatValues& v) { return AsNumber(v.st); }},
    {Stat::Bulk, "Bulk (value)", [](const StatValues& v) { return AsNumber(v.bulk); }},
    {Stat::Rcl, "Rcl (value)", [](const StatValues& v) { return AsNumber(v.rcl); }},
    {Stat::Malf, "Malf (value)", [](const StatValues& v) { return AsNumber(v.malf); }},
    {Stat::Cost, "Cost ($)", [](const StatValues& v) { return AsNumber(v.cost); }},
    {Stat::LC, "LC (value)", [](const StatValues& v) { return AsNumber(v.lc); }},
    {Stat::HP, "HP (value)", [](const StatValues& v) { return AsNumber(v.hp); }},
    {Stat::HT, "HT (value)", [](const StatValues& v) { return AsNumber(v.ht); }},
    {Stat::DR, "DR (value)", [](const StatValues& v) { return AsNumber(v.dr); }},
};

// The columns follow the order of the stats passed in, and the table's order only within one stat.
// A stat without an entry yields no column, and a repeated stat yields its columns again.
template <typename Visit>
void ForEachNumberColumn(std::span<const Stat> stats, Visit visit) {
  for (Stat stat : stats) {
    for (const NumberColumn& column : kNumberColumns) {
      if (column.stat == stat) visit(column);
    }
  }
}

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// By the letters, a capital beside its small letter, then byte by byte.
int CompareTexts(std::string_view a, std::string_view b) {
  // Stops at the first difference or at the end of the shorter text, whichever comes first.
  const auto [at, bt] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) == Folded(y); });
  if (at != a.end() && bt != b.end()) {
    // Compared as unsigned so that bytes above 127 sort after ASCII whether or not char is signed.
    return static_cast<unsigned char>(Folded(*at)) < static_cast<unsigned char>(Folded(*bt)) ? -1
                                                                                             : 1;
  }
  // One text is the start of the other, and the shorter goes first: "M1" before "M16".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // The texts differ in case at most. The bytes decide, so "AB" comes before "ab" and 0 is left
  // for identical texts.
  const int bytes = a.compare(b);
  return (bytes > 0) - (bytes < 0);
}

}  // namespace

std::vector<std::string_view> NumberHeaders(std::span<const Stat> stats) {
  std::vector<std::string_view> headers;
  ForEachNumberColumn(stats, [&](const NumberColumn& column) { headers.push_back(column.header); });
  return headers;
}

void NumberCells(std::span<const Stat> stats, const StatValues& values,
                 std::vector<std::string>& cells) {
  std::size_t used = 0;
  ForEachNumberColumn(stats, [&](const NumberColumn& column) {
    // Grows the vector when this row needs more cells than it holds, before the reference below is
    // taken.
    if (used == cells.size()) cells.emplace_back();
    std::string& cell = cells[used++];
    // Removes the previous row's text, so that a missing number leaves an empty cell.
    cell.clear();
    const std::optional<double> number = column.number(values);
    if (!number) return;
    char text[32];
    // The shortest form of a double takes at most 24 characters, so the buffer of 32 cannot run
    // out.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, *number);
    cell.assign(text, written.ptr);
  });
  // Drops cells left over from an earlier call with more columns.
  cells.resize(used);
}

int CompareSortKeys(const SortKey& a, const SortKey& b) {
  // Relies on the order of the Group enumerators. The result is for ascending order; negating it
  // would put the rows without a value first.
  if (a.group != b.group) return a.group < b.group ? -1 : 1;
  if (a.number != b.number) return a.number < b.number ? -1 : 1;
  return CompareTexts(a.text, b.text);
}

}  // namespace ferrovane::batch
