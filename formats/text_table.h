#pragma once

// A table of text cells written as aligned text, Markdown, CSV or JSON: row by row,
// so that a long table streams, or whole.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ferrovane {

struct TextTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // each as long as the header
};

// The width of a cell in aligned text: its characters, not its bytes.
std::size_t TextWidth(std::string_view text);

// One row of aligned text: each cell but the last padded to its column's
// width, two blanks apart; no trailing blanks.
void AppendAlignedRow(std::span<const std::string_view> cells, std::span<const std::size_t> widths,
                      std::string& out);

// One row of a Markdown table, each cell escaped as a statblock's Markdown
// export escapes its text. The rule under the header row, for that many columns.
void AppendMarkdownRow(std::span<const std::string_view> cells, std::string& out);
void AppendMarkdownRule(std::size_t columns, std::string& out);

// One RFC 4180 record: a CRLF line end, a cell holding a comma, a quote or a
// line end quoted, its quotes doubled.
void AppendCsvRow(std::span<const std::string_view> cells, std::string& out);

// The whole table: columns padded to their widest cell.
std::string AlignedText(const TextTable& table);
std::string MarkdownTable(const TextTable& table);
std::string Csv(const TextTable& table);
// Tab-separated cells, as a spreadsheet takes a paste of them: a row a line,
// a tab between cells; a tab or a line end in a cell becomes a blank.
std::string TabSeparated(const TextTable& table);
// An array with an object a row, its cells keyed by the header in order.
std::string JsonTable(const TextTable& table);

}  // namespace ferrovane
