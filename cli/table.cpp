/*
 * Lays out a table of text cells as aligned columns, Markdown or CSV, each returned as one string.
 * The header is handled as a first row, so the same cell rules hold for it. A row may not be
 * longer than the header, because AlignedText keeps one width for each header cell and indexes the
 * widths by cell.
 */
#include "cli/table.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ferrovane::cli {

namespace {

// The characters of UTF-8 text: every byte but the continuation bytes.
std::size_t Width(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // A continuation byte has the top bits 10. In 'é', bytes C3 A9, only C3 counts, so the width
    // is 1.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

template <typename Row>
void ForEachRow(const Table& table, Row row) {
  row(table.header);
  for (const std::vector<std::string>& cells : table.rows) row(cells);
}

void AppendAligned(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                   std::string& out) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line.append(2, ' ');
    line += cells[i];
    // The widths are the greatest of each column, so the difference cannot go below 0 and wrap.
    // The last cell is not padded.
    if (i + 1 < cells.size()) line.append(widths[i] - Width(cells[i]), ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line;
  out += '\n';
}

std::string MarkdownCell(std::string_view cell) {
  std::string out;
  for (char c : cell) {
    if (c == '|') out += '\\';
    // One blank for each character, so CRLF makes two; a raw line end would break the table row.
    out += c == '\n' || c == '\r' ? ' ' : c;
  }
  return out;
}

void AppendMarkdown(const std::vector<std::string>& cells, std::string& out) {
  out += '|';
  for (const std::string& cell : cells) out += " " + MarkdownCell(cell) + " |";
  out += '\n';
}

std::string CsvCell(std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(cell);
  std::string out = "\"";
  for (char c : cell) {
    // The cell 5" gun comes out as "5"" gun".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string AlignedText(const Table& table) {
  std::vector<std::size_t> widths(table.header.size(), 0);
  ForEachRow(table, [&widths](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], Width(cells[i]));
  });
  std::string out;
  ForEachRow(table,
             [&](const std::vector<std::string>& cells) { AppendAligned(cells, widths, out); });
  return out;
}

std::string MarkdownTable(const Table& table) {
  std::string out;
  AppendMarkdown(table.header, out);
  // The rule row must stand between header and rows, hence no ForEachRow here.
  out += '|';
  for (std::size_t i = 0; i < table.header.size(); ++i) out += " --- |";
  out += '\n';
  for (const std::vector<std::string>& cells : table.rows) AppendMarkdown(cells, out);
  return out;
}

std::string Csv(const Table& table) {
  std::string out;
  ForEachRow(table, [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += ',';
      out += CsvCell(cells[i]);
    }
    out += "\r\n";
  });
  return out;
}

}  // namespace ferrovane::cli
