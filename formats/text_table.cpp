/*
 * Turns rows of text cells into several notations by appending to a string. The row functions
 * depend on nothing but their arguments, so a caller can stream with them, and the aligned,
 * Markdown and CSV tables are loops over those same functions. Aligned text first passes over the
 * whole table to measure it, and JSON is built as a document before it is dumped.
 */
#include "formats/text_table.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "formats/markdown_text.h"

namespace ferrovane {

namespace {

bool NeedsQuotes(std::string_view cell) {
  return std::any_of(cell.begin(), cell.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

void AppendCsvCell(std::string_view cell, std::string& out) {
  if (!NeedsQuotes(cell)) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    // A quote is written twice inside the quoted cell: 6" gun becomes "6"" gun".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The views borrow the table's strings, so they hold only while the table is unchanged.
std::vector<std::string_view> Views(const std::vector<std::string>& cells) {
  return {cells.begin(), cells.end()};
}

// Passes the header as an ordinary first row. MarkdownTable and JsonTable loop for themselves,
// since one puts a rule after the header and the other uses it as keys.
template <typename Row>
void ForEachRow(const TextTable& table, Row row) {
  row(Views(table.header));
  for (const std::vector<std::string>& cells : table.rows) row(Views(cells));
}

}  // namespace

std::size_t TextWidth(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped: "é", two bytes,
    // counts as 1.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void AppendAlignedRow(std::span<const std::string_view> cells, std::span<const std::size_t> widths,
                      std::string& out) {
  // Trimming stops here, so a row of empty cells cannot eat blanks that were in `out` before it.
  const std::size_t start = out.size();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out.append(2, ' ');
    out += cells[i];
    // A width must be at least its cell's, or the unsigned subtraction wraps to a huge count. The
    // last column's width is not read.
    if (i + 1 < cells.size()) out.append(widths[i] - TextWidth(cells[i]), ' ');
  }
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out += '\n';
}

void AppendMarkdownRow(std::span<const std::string_view> cells, std::string& out) {
  out += '|';
  for (std::string_view cell : cells) {
    out += ' ';
    AppendMarkdownText(out, cell);
    out += " |";
  }
  out += '\n';
}

void AppendMarkdownRule(std::size_t columns, std::string& out) {
  out += '|';
  for (std::size_t i = 0; i < columns; ++i) out += " --- |";
  out += '\n';
}

void AppendCsvRow(std::span<const std::string_view> cells, std::string& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvCell(cells[i], out);
  }
  out += "\r\n";
}

std::string AlignedText(const TextTable& table) {
  // Sized by the header, so no row may be longer than it. Header "Acc", "Cost" with row "10",
  // "$1,200" gives widths 3 and 6, and three blanks after "10".
  std::vector<std::size_t> widths(table.header.size(), 0);
  ForEachRow(table, [&widths](const std::vector<std::string_view>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      widths[i] = std::max(widths[i], TextWidth(cells[i]));
    }
  });
  std::string out;
  ForEachRow(table, [&](const std::vector<std::string_view>& cells) {
    AppendAlignedRow(cells, widths, out);
  });
  return out;
}

std::string MarkdownTable(const TextTable& table) {
  std::string out;
  AppendMarkdownRow(Views(table.header), out);
  AppendMarkdownRule(table.header.size(), out);
  for (const std::vector<std::string>& cells : table.rows) AppendMarkdownRow(Views(cells), out);
  return out;
}

std::string Csv(const TextTable& table) {
  std::string out;
  ForEachRow(table,
             [&out](const std::vector<std::string_view>& cells) { AppendCsvRow(cells, out); });
  return out;
}

std::string TabSeparated(const TextTable& table) {
  std::string out;
  ForEachRow(table, [&out](const std::vector<std::string_view>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += '\t';
      // Replaced one for one, so a CRLF inside a cell becomes two blanks.
      for (const char c : cells[i]) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    out += '\n';
  });
  return out;
}

std::string JsonTable(const TextTable& table) {
  // The ordered type keeps the columns in header order, where the plain one would sort the keys.
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const std::vector<std::string>& cells : table.rows) {
    nlohmann::ordered_json& row = rows.emplace_back(nlohmann::ordered_json::object());
    // Values stay JSON strings, numbers too. Of two columns with the same header, the later value
    // replaces the earlier.
    for (std::size_t i = 0; i < cells.size(); ++i) row[table.header[i]] = cells[i];
  }
  // Bytes that are not UTF-8 become U+FFFD; the default handler would throw. A table without rows
  // gives "[]".
  return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace ferrovane
