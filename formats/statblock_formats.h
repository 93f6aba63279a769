#pragma once

// The one catalogue of statblock formats: each format's name (as --format
// takes it), file suffix, file dialog filter, where it is offered, how the
// statblocks of one command follow each other, and its writer. The Export
// dialog, the CLI's --format and its writer, and the tables of many designs
// all read it, and so do the tables of the armoury's selection, sweep,
// search and table; a new format is one row here and its writers.

#include <span>
#include <string>
#include <string_view>

#include "design/design_inputs.h"
#include "design/statblock.h"
#include "formats/text_table.h"

namespace ferrovane {

// In the order the CLI lists them in its messages. Count, after the last,
// is no format: the number of them, which the catalogue's rows must match.
enum class StatblockFormat {
  Text,
  Markdown,
  Csv,
  Json,
  Jsonl,
  SideBySideMarkdown,
  Pdf,
  Png,
  Count
};

// What a writer writes: one design's statblock, and the statblock pinned to
// compare it with where the format shows both.
struct StatblockToWrite {
  const Statblock& statblock;
  const DesignInputs& inputs;
  const Statblock* pinned = nullptr;
};

// How the statblocks of one command follow each other on one output: each
// headed "# NAME" and followed by a blank line when there are several; a
// blank line between them; one JSON array of them when there are several;
// one a line.
enum class Sequence { Headed, BlankLineBetween, JsonArray, OneALine };

struct StatblockFormatRow {
  StatblockFormat format;
  std::string_view name;    // as --format takes it
  std::string_view suffix;  // of an exported file, without the dot
  std::string_view filter;  // the file dialog's filter of it
  bool statblocks;          // a --format of design and randomize
  bool tables;              // a --format of the tables of many designs (sweep)
  bool exported;            // offered by the Export dialog
  bool needsPinned;         // offered only while a statblock is pinned
  Sequence sequence;
  // Appends the statblock as a file of the format holds it, ending in a line
  // end; at `depth` > 0 (JSON) as an element of an array at that depth,
  // without the line end. Null where another library draws the format (the
  // PDF and the card's PNG image, drawn by print/) or where it is a table's
  // only (CSV).
  void (*write)(std::string& out, const StatblockToWrite& what, int depth);
  // A table of cells in the format, whole (search's results, the armoury's
  // selection); null where the format has none.
  std::string (*table)(const TextTable& table);
  // A table written a row at a time as its designs run (sweep, table): the
  // lines above the first row, and each row. Null where a row waits for the
  // others (aligned text needs every width) or the rows are objects.
  void (*tableHeader)(std::span<const std::string_view> cells, std::string& out);
  void (*tableRow)(std::span<const std::string_view> cells, std::string& out);
  // A table's rows are JSON objects: sweep's and search's the designs'
  // statblock objects, table's an object of the columns; an array of them,
  // or one a line, as `sequence` says.
  bool objects;
  // A table's cells followed by the run's numbers of its stats.
  bool numbered;
  bool selection;  // offered by the armoury's Export Selection
};

std::span<const StatblockFormatRow> StatblockFormats();

const StatblockFormatRow& FormatRow(StatblockFormat format);

// The row of that --format name, if any.
const StatblockFormatRow* FindFormat(std::string_view name);

// The file an export writes for the name a user typed in a file dialog
// that offers `offered`, with `chosen` (one of them) the file type selected:
// a name whose suffix (after its last dot, case aside) is that of an
// offered format is kept and written in that format (in the chosen one
// where both have the suffix); any other name (no suffix, or one no offered
// format has: "Zap v1.2", "arms.bak") is written in the chosen format with
// its suffix appended, so that the file's name always says what it holds.
struct ExportFile {
  StatblockFormat format;
  std::string path;
};
ExportFile FormatForFileName(std::string_view path, std::span<const StatblockFormat> offered,
                             StatblockFormat chosen);

// The statblock as a file of the format holds it (formats with a writer).
std::string ExportStatblock(const Statblock& statblock, const DesignInputs& inputs,
                            StatblockFormat format, const Statblock* pinned = nullptr);

}  // namespace ferrovane
