/*
 * Turns the text of option values into numbers, formats and lists, throwing UsageError for a value
 * it refuses. Whole numbers pass through one strict parser, then a range check. A format is looked
 * up among the same filtered catalogue rows that its error message lists, so the two agree.
 */
#include "cli/command.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace ferrovane::cli {

namespace {

// The formats of the set, in the catalogue's order.
std::vector<const StatblockFormatRow*> FormatsOf(FormatSet set) {
  std::vector<const StatblockFormatRow*> formats;
  for (const StatblockFormatRow& row : StatblockFormats()) {
    if (set == FormatSet::Table ? row.tables : row.statblocks) formats.push_back(&row);
  }
  return formats;
}

std::string FormatChoices(const std::vector<const StatblockFormatRow*>& formats,
                          std::span<const std::string_view> others) {
  std::vector<std::string_view> names;
  for (const StatblockFormatRow* row : formats) names.push_back(row->name);
  names.insert(names.end(), others.begin(), others.end());
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names read "a, b or c", two read "a or b", and one stands alone.
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

std::optional<std::uint64_t> ParseWhole(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" is caught by the end check;
  // a sign, a leading space or a number past 64 bits is refused too.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::uint64_t WholeOption(std::string_view name, std::string_view text, std::string_view needs,
                          std::uint64_t least) {
  const std::optional<std::uint64_t> value = ParseWhole(text);
  if (!value || *value < least)
    throw UsageError{std::string(name) + " needs " + std::string(needs)};
  return *value;
}

unsigned JobsOption(std::string_view text) {
  constexpr std::uint64_t kMostJobs = 1024;
  const std::uint64_t jobs = WholeOption("--jobs", text, kJobsNeeds, 1);
  // Compared in 64 bits before the cast, since a 32-bit unsigned would turn 4294967297 into 1.
  if (jobs > kMostJobs) throw UsageError{"--jobs needs " + std::string(kJobsNeeds)};
  return static_cast<unsigned>(jobs);
}

StatblockFormat FormatOption(std::string_view text, FormatSet set,
                             std::span<const std::string_view> others) {
  const std::vector<const StatblockFormatRow*> formats = FormatsOf(set);
  const auto found = std::ranges::find(formats, text, &StatblockFormatRow::name);
  // A name in `others` is refused here as well, so a caller must handle those before calling.
  if (found == formats.end()) {
    throw UsageError{"--format needs " + FormatChoices(formats, others)};
  }
  return (*found)->format;
}

bool BomOption(bool given, StatblockFormat format) {
  if (given && format != StatblockFormat::Csv) throw UsageError{"--bom goes with --format csv"};
  return given;
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma this takes all that is left. Empty parts are kept: "a,,b" gives "a", "" and
    // "b", and empty text gives one empty part.
    parts.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace ferrovane::cli
