#include "batch/design_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/choice_items.h"
#include "design/run_design.h"

namespace ferrovane::batch {
namespace {

// A row of the table: a design run, or a file that could not be read.
struct TableRow {
  std::string path;
  RunFile run;
};

TableRow Designed(const std::string& name, int beam, const char* damage) {
  TableRow row{name + ".design", {}};
  row.run.file.inputs.NameEdit = name;
  row.run.file.inputs.BeamTypeBox = beam;
  row.run.file.inputs.DamEdit = damage;
  row.run.statblock = RunDesign(row.run.file.inputs);
  return row;
}

TableRow Unread(const std::string& path) {
  TableRow row{path, {}};
  row.run.file.error = LoadError{"design file line 1: not UTF-8 text", 1};
  return row;
}

// The rows' paths in the order of the column's keys, ties as they came.
std::vector<std::string> Sorted(std::vector<TableRow>& rows, const char* label) {
  const TableColumn column = *TableColumnNamed(label);
  struct Keyed {
    SortKey key;
    std::string path;
  };
  std::vector<Keyed> keyed;
  for (TableRow& row : rows) {
    row.run.path = &row.path;
    const StatTexts texts = MainLineTexts(row.run.statblock.lines);
    keyed.push_back({TableSortKey(column, row.run, texts), row.path});
  }
  std::ranges::stable_sort(
      keyed, [](const Keyed& a, const Keyed& b) { return CompareSortKeys(a.key, b.key) < 0; });
  std::vector<std::string> paths;
  for (const Keyed& k : keyed) paths.push_back(k.path);
  return paths;
}

// Dice by their number, then afflictions by their level, then the rows
// without a value (a run stopped before its Damage line, a file not read).
TEST(TableSortKey, RowsWithoutAValueLastInEveryColumn) {
  std::vector<TableRow> rows = {
      Unread("unread.design"),
      Designed("stunner", kSonicStunner, "5"),
      Designed("Beta", kLaser, "4"),
      Designed("stopped", kLaser, "q"),
      Designed("disruptor", kNeuralDisruptor, "3"),
      Designed("alpha", kLaser, "2"),
  };
  EXPECT_EQ(Sorted(rows, "Damage"),
            (std::vector<std::string>{"alpha.design", "Beta.design", "disruptor.design",
                                      "stunner.design", "unread.design", "stopped.design"}));
  // Names by their letters, either case together; the file read has none.
  EXPECT_EQ(Sorted(rows, "Name"),
            (std::vector<std::string>{"alpha.design", "Beta.design", "disruptor.design",
                                      "stopped.design", "stunner.design", "unread.design"}));
  // The messages first, the rows without one after them.
  EXPECT_EQ(Sorted(rows, "Error"),
            (std::vector<std::string>{"stopped.design", "unread.design", "stunner.design",
                                      "Beta.design", "disruptor.design", "alpha.design"}));
  EXPECT_EQ(Sorted(rows, "TL").back(), "unread.design");
}

TEST(SortKey, GroupsThenNumbersThenLetters) {
  using enum SortKey::Group;
  const std::vector<SortKey> ascending = {
      {Number, -2, ""},    {Number, 0.5, ""},      {Number, 10, ""},   {Affliction, 3, ""},
      {Affliction, 5, ""}, {Text, 0, "Alpha"},     {Text, 0, "alpha"}, {Text, 0, "alphas"},
      {Text, 0, "Beta"},   {Text, 0, "b\xc3\xa9"}, {None, 0, ""},
  };
  for (std::size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_LT(CompareSortKeys(ascending[i - 1], ascending[i]), 0) << i;
    EXPECT_GT(CompareSortKeys(ascending[i], ascending[i - 1]), 0) << i;
  }
  EXPECT_EQ(CompareSortKeys({Text, 0, "same"}, {Text, 0, "same"}), 0);
}

}  // namespace
}  // namespace ferrovane::batch
