/*
 * Turns one file's run into the cells and sort keys of its table row. TableColumnNamed finds the
 * column for a label, and the column's own field then decides where the cell comes from: the stat
 * texts passed in, or the run itself. TableSortKey asks TableNumber first and falls back to the
 * text that AppendTableCell writes, so a row sorts by what it shows when it has no number.
 */
#include "batch/design_table.h"

#include <span>

#include "design/numeric.h"
#include "formats/file_names.h"

namespace ferrovane::batch {

namespace {

constexpr std::array<TableColumn, 3> kMoreColumns = {{
    {"HP", TableOwn::Stat, Stat::HP},
    {"HT", TableOwn::Stat, Stat::HT},
    {"DR", TableOwn::Stat, Stat::DR},
}};

// The file's error comes before the run's. With neither, nothing is appended and the cell stays
// empty.
void AppendErrorText(const RunFile& run, std::string& out) {
  if (run.file.error) {
    out += run.file.error->message;
  } else if (run.statblock.error) {
    out.append(*run.statblock.error).append(".");
  }
}

}  // namespace

// The label must match exactly, case included; an unknown one gives nullopt.
std::optional<TableColumn> TableColumnNamed(std::string_view label) {
  for (const auto& columns :
       {std::span<const TableColumn>(kTableColumns), std::span<const TableColumn>(kMoreColumns)}) {
    for (const TableColumn& column : columns) {
      if (column.label == label) return column;
    }
  }
  return std::nullopt;
}

void AppendTableCell(const TableColumn& column, const RunFile& run, const StatTexts& texts,
                     std::string& out) {
  switch (column.own) {
    case TableOwn::Name:
      out += run.statblock.lines.Name();
      return;
    case TableOwn::File:
      // Shown escaped, so that each row names its own file on one line.
      out += DisplayFileName(*run.path);
      return;
    case TableOwn::TL:
      out += run.statblock.lines.TL();
      return;
    case TableOwn::Error:
      AppendErrorText(run, out);
      return;
    case TableOwn::Stat:
      out += texts[static_cast<std::size_t>(column.stat)];
      return;
  }
}

std::string TableCell(const TableColumn& column, const RunFile& run, const StatTexts& texts) {
  std::string cell;
  AppendTableCell(column, run, texts, cell);
  return cell;
}

std::optional<double> TableNumber(const TableColumn& column, const RunFile& run) {
  if (column.own == TableOwn::Stat) return SortValue(run.statblock.values, column.stat);
  double tl = 0;
  // A tech level that does not parse leaves the result empty, and TableSortKey then orders the row
  // by its text.
  if (column.own == TableOwn::TL && TryParseReal(run.statblock.lines.TL(), '.', tl)) return tl;
  return std::nullopt;
}

SortKey TableSortKey(const TableColumn& column, const RunFile& run, const StatTexts& texts) {
  SortKey key;
  if (const std::optional<double> number = TableNumber(column, run)) {
    key.group = SortKey::Group::Number;
    key.number = *number;
    return key;
  }
  const std::optional<std::int64_t>& affliction = run.statblock.values.affliction;
  // Reached when TableNumber found nothing, so a Damage value with a SortValue has already
  // returned.
  if (column.own == TableOwn::Stat && column.stat == Stat::Damage && affliction) {
    key.group = SortKey::Group::Affliction;
    key.number = static_cast<double>(*affliction);
    return key;
  }
  AppendTableCell(column, run, texts, key.text);
  // An empty cell keeps the default group None, which CompareSortKeys places last.
  if (!key.text.empty()) key.group = SortKey::Group::Text;
  return key;
}

}  // namespace ferrovane::batch
