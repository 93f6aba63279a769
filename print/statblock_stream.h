#pragma once

// Statblocks handed whole from one program to another, over a pipe: every
// line with the kind, the stat and the parts the run recorded for it, and
// the message of a run that stopped. Texts go byte for byte, whatever their
// encoding.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "design/statblock.h"

namespace ferrovane::print {

// A card handed over: its statblock, the name its heading shows where the
// statblock has none (the file's), and the design's code for its QR code.
struct StreamCard {
  Statblock statblock;
  std::string untitled;
  std::string code;
};

// Appends one card to `out`.
void WriteCard(std::string& out, const Statblock& statblock, std::string_view untitled = {},
               std::string_view code = {});

// A weapon table handed over: the columns' titles, and each row's cells
// and its statblock's note lines.
struct StreamTableRow {
  std::vector<std::string> cells;
  std::vector<std::string> notes;
};

struct StreamTable {
  std::vector<std::string> header;
  std::vector<StreamTableRow> rows;
};

void WriteTable(std::string& out, const StreamTable& table);

class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every card of a stream WriteCard wrote, in order; throws StreamError
// where the stream is cut short or not one it wrote.
std::vector<StreamCard> ReadCards(std::string_view stream);

// The table of a stream WriteTable wrote; throws StreamError as ReadCards.
StreamTable ReadTable(std::string_view stream);

}  // namespace ferrovane::print
