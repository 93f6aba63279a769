#include "batch/design_table.h"

#include <span>

#include "design/numeric.h"

namespace ferrovane::batch {

namespace {

constexpr std::array<TableColumn, 3> kMoreColumns = {{
    {"HP", TableOwn::Stat, Stat::HP},
    {"HT", TableOwn::Stat, Stat::HT},
    {"DR", TableOwn::Stat, Stat::DR},
}};

std::string ErrorText(const RunFile& run) {
  if (run.file.error) return run.file.error->message;
  if (run.statblock.error) return *run.statblock.error + ".";
  return {};
}

}  // namespace

std::optional<TableColumn> TableColumnNamed(std::string_view label) {
  for (const auto& columns :
       {std::span<const TableColumn>(kTableColumns), std::span<const TableColumn>(kMoreColumns)}) {
    for (const TableColumn& column : columns) {
      if (column.label == label) return column;
    }
  }
  return std::nullopt;
}

std::string TableCell(const TableColumn& column, const RunFile& run, const StatTexts& texts) {
  switch (column.own) {
    case TableOwn::Name:
      return std::string(run.statblock.lines.Name());
    case TableOwn::File:
      return *run.path;
    case TableOwn::TL:
      return std::string(run.statblock.lines.TL());
    case TableOwn::Error:
      return ErrorText(run);
    case TableOwn::Stat:
      break;
  }
  return std::string(texts[static_cast<std::size_t>(column.stat)]);
}

std::optional<double> TableNumber(const TableColumn& column, const RunFile& run) {
  if (column.own == TableOwn::Stat) return SortValue(run.statblock.values, column.stat);
  double tl = 0;
  if (column.own == TableOwn::TL && TryParseReal(run.statblock.lines.TL(), '.', tl)) return tl;
  return std::nullopt;
}

}  // namespace ferrovane::batch
