/*
 * Keeps one constant table with a row per format, reached by enum value or by name, and writes a
 * statblock through the function pointer its row holds. ExportStatblock looks up the row and calls
 * its writer at depth 0 on a fresh string. The writers append to that string, so text already in
 * it stays.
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

// Dereferences the pinned statblock unchecked, so the caller must supply one for this format.
void WriteSideBySide(std::string& out, const StatblockToWrite& what, int) {
  out += SideBySideMarkdown(*what.pinned, what.statblock);
}

void WriteJson(std::string& out, const StatblockToWrite& what, int depth) {
  {
    // The inner block ends the JSON writer's life before the line end is appended to the same
    // string.
    JsonWriter json(out, JsonWriter::Layout::Indented, depth);
    WriteStatblockJson(json, what.statblock, what.inputs);
  }
  if (depth == 0) out += '\n';
}

void WriteJsonLine(std::string& out, const StatblockToWrite& what, int) {
  {
    JsonWriter json(out, JsonWriter::Layout::Compact);
    WriteStatblockJson(json, what.statblock, what.inputs);
  }
  out += '\n';
}

using enum StatblockFormat;
using enum Sequence;

constexpr StatblockFormatRow kFormats[] = {
    // format, name, suffix, filter, statblocks, tables, exported, needsPinned, sequence, write
    {Text, "text", "txt", "Plain text (*.txt)", true, true, true, false, Headed, WriteText},
    {Markdown, "markdown", "md", "Markdown (*.md)", true, true, true, false, BlankLineBetween,
     WriteMarkdown},
    {Csv, "csv", "csv", "CSV (*.csv)", false, true, false, false, OneALine, nullptr},
    {Json, "json", "json", "JSON (*.json)", true, true, true, false, JsonArray, WriteJson},
    {Jsonl, "jsonl", "jsonl", "JSON Lines (*.jsonl)", true, true, false, false, OneALine,
     WriteJsonLine},
    {SideBySideMarkdown, "", "md", "Markdown: both, side by side (*.md)", false, false, true, true,
     BlankLineBetween, WriteSideBySide},
    {Pdf, "pdf", "pdf", "PDF (*.pdf)", false, false, true, false, Headed, nullptr},
};

// FormatRow indexes the table by enum value, so a row out of place would hand back another
// format's writer; this stops the build instead.
static_assert(std::ranges::all_of(kFormats,
                                  [](const StatblockFormatRow& row) {
                                    return &row - kFormats == static_cast<int>(row.format);
                                  }),
              "the rows stand in the order of StatblockFormat");

}  // namespace

std::span<const StatblockFormatRow> StatblockFormats() {
  return kFormats;
}

const StatblockFormatRow& FormatRow(StatblockFormat format) {
  return kFormats[static_cast<std::size_t>(format)];
}

const StatblockFormatRow* FindFormat(std::string_view name) {
  const auto found = std::ranges::find(kFormats, name, &StatblockFormatRow::name);
  // The side-by-side row has an empty name, so the search would find it for an empty argument;
  // that case answers null.
  return name.empty() || found == std::end(kFormats) ? nullptr : found;
}

std::string ExportStatblock(const Statblock& statblock, const DesignInputs& inputs,
                            StatblockFormat format, const Statblock* pinned) {
  std::string out;
  out.reserve(std::size_t{1} << 13);
  // Csv and Pdf have a null writer, so neither may be passed here.
  FormatRow(format).write(out, {statblock, inputs, pinned}, 0);
  return out;
}

}  // namespace ferrovane
