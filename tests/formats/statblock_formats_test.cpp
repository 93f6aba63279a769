#include "formats/statblock_formats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "design/run_design.h"
#include "formats/statblock_export.h"

namespace ferrovane {
namespace {

// Whatever offers a format can write it: the CLI's statblocks and the Export
// dialog take only rows with a writer; names and suffixes tell them apart.
TEST(StatblockFormats, EveryOfferedFormatHasAWriterAndItsOwnName) {
  std::set<std::string_view> names;
  std::set<std::string_view> filters;
  for (const StatblockFormatRow& row : StatblockFormats()) {
    // The PDF is drawn by the print library, outside the catalogue.
    if ((row.statblocks || row.exported) && row.format != StatblockFormat::Pdf) {
      EXPECT_NE(row.write, nullptr) << row.filter;
    }
    if (!row.name.empty()) {
      EXPECT_TRUE(names.insert(row.name).second) << row.name;
      EXPECT_EQ(FindFormat(row.name), &row);
    }
    EXPECT_TRUE(filters.insert(row.filter).second) << row.filter;
    EXPECT_TRUE(row.filter.ends_with("(*." + std::string(row.suffix) + ")")) << row.filter;
    EXPECT_EQ(&FormatRow(row.format), &row);
  }
  EXPECT_EQ(FindFormat(""), nullptr);
  EXPECT_EQ(FindFormat("JSON"), nullptr);
}

// JSON Lines: the object of the JSON export on one line.
TEST(StatblockFormats, JsonLinesIsTheJsonObjectOnOneLine) {
  DesignInputs inputs;
  inputs.NameEdit = "Two\nlines";
  inputs.DamEdit = "4";
  inputs.BeamTypeBox = 0;
  const Statblock statblock = RunDesign(inputs);
  const std::string line = ExportStatblock(statblock, inputs, StatblockFormat::Jsonl);
  ASSERT_TRUE(line.ends_with('\n'));
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(nlohmann::ordered_json::parse(line), nlohmann::ordered_json::parse(ExportStatblock(
                                                     statblock, inputs, StatblockFormat::Json)));
}

}  // namespace
}  // namespace ferrovane
