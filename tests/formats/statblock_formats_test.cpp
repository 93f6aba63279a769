#include "formats/statblock_formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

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
    // The PDF and the card's image are drawn by the print library, outside
    // the catalogue.
    if ((row.statblocks || row.exported) && row.format != StatblockFormat::Pdf &&
        row.format != StatblockFormat::Png) {
      EXPECT_NE(row.write, nullptr) << row.filter;
    }
    // A table's format writes its rows as objects or as a table of cells;
    // the armoury's selection is a table of cells; a row written at a time
    // has its header.
    if (row.tables) {
      EXPECT_TRUE(row.objects || row.table != nullptr) << row.filter;
    }
    if (row.selection) {
      EXPECT_NE(row.table, nullptr) << row.filter;
    }
    EXPECT_EQ(row.tableHeader == nullptr, row.tableRow == nullptr) << row.filter;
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

std::string ManualText(const char* file) {
  std::ifstream in(std::string(FERROVANE_SOURCE_DIR) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The paragraph of the manual that starts with `start`, up to its blank line
// or its next item.
std::string Passage(const std::string& text, std::string_view start) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const std::size_t to = std::min(text.find("\n\n", from), text.find("\n- ", from));
  return text.substr(from, to - from);
}

// The manuals list the suffixes of every format the Export dialog offers:
// a format added to the catalogue is added to them too.
TEST(StatblockFormats, TheManualsListEveryExportedFormat) {
  const std::string manual = Passage(ManualText("docs/manual.md"), "- **Export Statblock…**");
  const std::string readme = Passage(ManualText("README.md"), "Every export (Export Statblock…");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(readme.empty());
  for (const StatblockFormatRow& row : StatblockFormats()) {
    if (!row.exported) continue;
    const std::string suffix = "`." + std::string(row.suffix) + "`";
    EXPECT_NE(manual.find(suffix), std::string::npos) << "docs/manual.md names no " << suffix;
    EXPECT_NE(readme.find(suffix), std::string::npos) << "README.md names no " << suffix;
  }
}

// The name typed decides where it has an offered format's suffix; else the
// type chosen does, its suffix appended.
TEST(StatblockFormats, FormatForFileNameGoesByTheSuffixTyped) {
  using enum StatblockFormat;
  const StatblockFormat table[] = {Csv, Markdown, Json};
  const StatblockFormat statblock[] = {Text, Markdown, Json, SideBySideMarkdown, Pdf};
  struct Case {
    std::string_view typed;
    std::span<const StatblockFormat> offered;
    StatblockFormat chosen;
    StatblockFormat format;
    std::string_view path;
  };
  const Case cases[] = {
      {"sel.json", table, Csv, Json, "sel.json"},
      {"/arms/SEL.Json", table, Csv, Json, "/arms/SEL.Json"},
      {"sel.csv", table, Markdown, Csv, "sel.csv"},
      {"sel", table, Markdown, Markdown, "sel.md"},
      {"sel.", table, Json, Json, "sel.json"},
      {"Zap v1.2", table, Csv, Csv, "Zap v1.2.csv"},
      {"arms.bak", table, Csv, Csv, "arms.bak.csv"},
      // A suffix of a format the dialog does not offer is no known one.
      {"sel.txt", table, Csv, Csv, "sel.txt.csv"},
      {".arms", table, Json, Json, ".arms.json"},
      {"v1.0/arms", table, Csv, Csv, "v1.0/arms.csv"},
      {"card.pdf", statblock, Text, Pdf, "card.pdf"},
      {"card.txt", statblock, Pdf, Text, "card.txt"},
      // Two formats of one suffix: the chosen one where it is one of them.
      {"both.md", statblock, SideBySideMarkdown, SideBySideMarkdown, "both.md"},
      {"both.md", statblock, Text, Markdown, "both.md"},
  };
  for (const Case& c : cases) {
    const ExportFile file = FormatForFileName(c.typed, c.offered, c.chosen);
    EXPECT_EQ(file.format, c.format) << c.typed;
    EXPECT_EQ(file.path, c.path) << c.typed;
  }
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
