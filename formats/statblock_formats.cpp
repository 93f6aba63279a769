/*
 * Holds the constant table that ties a statblock format to its names, flags and writer functions,
 * and finds a row of it by enum value, by name or by the suffix of a typed path. The small
 * adapters above the table give the writers one signature, so a caller goes through a row's
 * pointers without a switch on the format. Lookup by value is plain indexing, which is why the
 * assertions after the table check its order and length.
 */
#include "formats/statblock_formats.h"

#include <algorithm>
#include <iterator>

#include "formats/json_writer.h"
#include "formats/statblock_export.h"

namespace ferrovane {

namespace {

void WriteText(std::string& out, const StatblockToWrite& what, int) {
  out += what.statblock.lines.Text();
}

void WriteMarkdown(std::string& out, const StatblockToWrite& what, int) {
  out += StatblockMarkdown(what.statblock);
}

// Needs `pinned` set. It stands above the `using enum` lines because below them SideBySideMarkdown
// would name the enumerator, not the function called here.
void WriteSideBySide(std::string& out, const StatblockToWrite& what, int) {
  out += SideBySideMarkdown(*what.pinned, what.statblock);
}

void WriteJson(std::string& out, const StatblockToWrite& what, int depth) {
  {
    // The inner block ends the writer's life before `out` is appended to directly again.
    JsonWriter json(out, JsonWriter::Layout::Indented, depth);
    WriteStatblockJson(json, what.statblock, what.inputs);
  }
  // As an array's element the object gets no line end, so that a comma can follow its brace.
  if (depth == 0) out += '\n';
}

void WriteJsonLine(std::string& out, const StatblockToWrite& what, int) {
  {
    JsonWriter json(out, JsonWriter::Layout::Compact);
    WriteStatblockJson(json, what.statblock, what.inputs);
  }
  out += '\n';
}

void MarkdownHeader(std::span<const std::string_view> cells, std::string& out) {
  AppendMarkdownRow(cells, out);
  AppendMarkdownRule(cells.size(), out);
}

// The CSV table's writer, by a name that the format's own does not hide.
constexpr auto kCsvTable = &Csv;

using enum StatblockFormat;
using enum Sequence;

// `tables` does not promise a `table` function: Jsonl sets the flag and leaves the pointer null,
// so test the pointer itself before a call. Markdown and SideBySideMarkdown share the suffix "md",
// which FormatForFileName has to tell apart.
constexpr StatblockFormatRow kFormats[] = {
    // format, name, suffix, filter, statblocks, tables, exported, needsPinned, sequence, write,
    // table, tableHeader, tableRow, objects, numbered, selection
    {Text, "text", "txt", "Plain text (*.txt)", true, true, true, false, Headed, WriteText,
     AlignedText, nullptr, nullptr, false, false, false},
    {Markdown, "markdown", "md", "Markdown (*.md)", true, true, true, false, BlankLineBetween,
     WriteMarkdown, MarkdownTable, MarkdownHeader, AppendMarkdownRow, false, false, true},
    {Csv, "csv", "csv", "CSV (*.csv)", false, true, false, false, OneALine, nullptr, kCsvTable,
     AppendCsvRow, AppendCsvRow, false, true, true},
    {Json, "json", "json", "JSON (*.json)", true, true, true, false, JsonArray, WriteJson,
     JsonTable, nullptr, nullptr, true, false, true},
    {Jsonl, "jsonl", "jsonl", "JSON Lines (*.jsonl)", true, true, false, false, OneALine,
     WriteJsonLine, nullptr, nullptr, nullptr, true, false, false},
    {SideBySideMarkdown, "", "md", "Markdown: both, side by side (*.md)", false, false, true, true,
     BlankLineBetween, WriteSideBySide, nullptr, nullptr, nullptr, false, false, false},
    {Pdf, "pdf", "pdf", "PDF (*.pdf)", false, false, true, false, Headed, nullptr, nullptr, nullptr,
     nullptr, false, false, false},
    {Png, "png", "png", "PNG image of the card (*.png)", false, false, true, false, Headed, nullptr,
     nullptr, nullptr, nullptr, false, false, false},
};

static_assert(std::ranges::all_of(kFormats,
                                  [](const StatblockFormatRow& row) {
                                    // A row's distance from the first must equal its enum value:
                                    // Json, the fourth row, is at 3.
                                    return &row - kFormats == static_cast<int>(row.format);
                                  }),
              "the rows stand in the order of StatblockFormat");
// The order check alone would pass a table that lacks its last rows.
static_assert(std::size(kFormats) == static_cast<std::size_t>(StatblockFormat::Count),
              "every value of StatblockFormat has its row");

}  // namespace

std::span<const StatblockFormatRow> StatblockFormats() {
  return kFormats;
}

// The index is not checked: Count would refer past the last row.
const StatblockFormatRow& FormatRow(StatblockFormat format) {
  return kFormats[static_cast<std::size_t>(format)];
}

const StatblockFormatRow* FindFormat(std::string_view name) {
  const auto found = std::ranges::find(kFormats, name, &StatblockFormatRow::name);
  // An empty name would otherwise match the side-by-side row, whose name is empty because it is no
  // --format. The comparison is exact, so "JSON" finds nothing.
  return name.empty() || found == std::end(kFormats) ? nullptr : found;
}

namespace {

// The suffix of the path's last part, after its last dot; none for a name
// whose only dot leads it (".arms").
std::string_view SuffixOf(std::string_view path) {
  // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, which keeps the whole
  // path.
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

// Folds A to Z and leaves other bytes alone, whatever the locale, so "MD" equals "md".
bool SameLetters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace

ExportFile FormatForFileName(std::string_view path, std::span<const StatblockFormat> offered,
                             StatblockFormat chosen) {
  const std::string_view typed = SuffixOf(path);
  const auto hasTyped = [typed](StatblockFormat format) {
    return !typed.empty() && SameLetters(typed, FormatRow(format).suffix);
  };
  // The chosen format is tried before the offered ones: with side by side chosen, "zap.md" would
  // otherwise become plain Markdown wherever that is offered earlier.
  if (hasTyped(chosen)) return {chosen, std::string(path)};
  if (const auto found = std::ranges::find_if(offered, hasTyped); found != offered.end()) {
    return {*found, std::string(path)};
  }
  // A name ending in its dot ("arms.") asks for a suffix after it.
  std::string appended(path);
  // With Text chosen, "Zap v1.2" has the suffix "2", which no format has, and becomes "Zap
  // v1.2.txt"; "arms." becomes "arms.txt", not "arms..txt".
  if (!appended.ends_with('.')) appended += '.';
  appended += FormatRow(chosen).suffix;
  return {chosen, std::move(appended)};
}

std::string ExportStatblock(const Statblock& statblock, const DesignInputs& inputs,
                            StatblockFormat format, const Statblock* pinned) {
  std::string out;
  out.reserve(std::size_t{1} << 13);
  // The row's `write` must not be null, as it is for Csv, Pdf and Png. Depth 0 makes JSON a whole
  // file with its line end.
  FormatRow(format).write(out, {statblock, inputs, pinned}, 0);
  return out;
}

}  // namespace ferrovane
