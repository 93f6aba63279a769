#pragma once

// The table of many designs: a row a design file, a column a stat, as
// `ferrovane-cli table` writes it and the window's armoury shows it. A
// stat's cell is its text in the statblock (as the JSON export gives it
// under "stats"); the numbers the rows sort by are the run's own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "batch/design_files.h"
#include "batch/stat_columns.h"

namespace ferrovane::batch {

// What a column shows: a stat's text, or the design's name, file, tech
// level or message.
enum class TableOwn : std::uint8_t { Stat, Name, File, TL, Error };

struct TableColumn {
  std::string_view label;
  TableOwn own = TableOwn::Stat;
  Stat stat = Stat::None;
};

// The columns of a table unless others are asked for, in order.
inline constexpr std::array<TableColumn, 16> kTableColumns = {{
    {"Name", TableOwn::Name},
    {"File", TableOwn::File},
    {"TL", TableOwn::TL},
    {"Damage", TableOwn::Stat, Stat::Damage},
    {"Acc", TableOwn::Stat, Stat::Acc},
    {"Range", TableOwn::Stat, Stat::Range},
    {"Weight", TableOwn::Stat, Stat::Weight},
    {"RoF", TableOwn::Stat, Stat::RoF},
    {"Shots", TableOwn::Stat, Stat::Shots},
    {"ST", TableOwn::Stat, Stat::ST},
    {"Bulk", TableOwn::Stat, Stat::Bulk},
    {"Rcl", TableOwn::Stat, Stat::Rcl},
    {"Malf", TableOwn::Stat, Stat::Malf},
    {"Cost", TableOwn::Stat, Stat::Cost},
    {"LC", TableOwn::Stat, Stat::LC},
    {"Error", TableOwn::Error},
}};

// The column of that label, the standard ones and HP, HT and DR.
std::optional<TableColumn> TableColumnNamed(std::string_view label);

// The cell of the column in the row of a file read and run: `texts` are the
// main lines' texts of its statblock (MainLineTexts). The message is the
// reader's, or the run's with a full stop, as the window's box shows it.
std::string TableCell(const TableColumn& column, const RunFile& run, const StatTexts& texts);
// The same appended to out: a row that reuses its cells' strings from file
// to file allocates nothing once they have grown.
void AppendTableCell(const TableColumn& column, const RunFile& run, const StatTexts& texts,
                     std::string& out);

// The number the column sorts the row by: a stat's SortValue, the tech
// level where it is a number; empty for the other columns and where the run
// has no number.
std::optional<double> TableNumber(const TableColumn& column, const RunFile& run);

// The key the column sorts the row by (SortKey): its TableNumber, the
// affliction in the place of the Damage dice, else the cell's text.
SortKey TableSortKey(const TableColumn& column, const RunFile& run, const StatTexts& texts);

}  // namespace ferrovane::batch
