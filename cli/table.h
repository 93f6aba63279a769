#pragma once

// A table of text cells written as aligned text, Markdown or CSV.

#include <string>
#include <vector>

namespace ferrovane::cli {

struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // each as long as the header
};

// Columns padded to their widest cell (counted in characters, not bytes),
// two blanks apart; no trailing blanks.
std::string AlignedText(const Table& table);

// A Markdown table; a '|' in a cell is escaped, a line end made a blank.
std::string MarkdownTable(const Table& table);

// RFC 4180: CRLF line ends, a cell holding a comma, a quote or a line end
// quoted, its quotes doubled.
std::string Csv(const Table& table);

}  // namespace ferrovane::cli
