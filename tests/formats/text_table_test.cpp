/*
 * Holds each text form of a table to its exact bytes: aligned text, CSV, tab-separated, Markdown
 * and JSON. The tests share one constant table whose cells carry what the formats treat
 * differently, and copy it where they need other rows, so no test depends on another.
 */
#include "formats/text_table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "formats/markdown_text.h"

namespace ferrovane {
namespace {

// The dagger is three bytes of UTF-8 but one character; the other cells hold a comma, quotes, a
// bar, a line feed or nothing.
const TextTable kTable = {{"Name", "ST", "Note"},
                          {{"Zap", "6\xE2\x80\xA0", "a, \"quoted\" one"},
                           {"Pipe|gun", "10", ""},
                           {"Two\nlines", "", "x"}}};

TEST(TableTest, AlignedTextCountsCharactersNotBytes) {
  TextTable table = kTable;
  table.rows.pop_back();
  // "Pipe|gun" makes the first column 8 wide, with two blanks after it. "6†" is 4 bytes but 2
  // characters, so it is followed by the same two blanks as "ST". The last row's empty note leaves
  // no trailing blanks.
  EXPECT_EQ(AlignedText(table),
            "Name      ST  Note\n"
            "Zap       6\xE2\x80\xA0  a, \"quoted\" one\n"
            "Pipe|gun  10\n");
}

TEST(TableTest, CsvQuotesCommasQuotesAndLineEnds) {
  // Records end in CR LF, while the line feed inside a quoted cell stays as it is.
  EXPECT_EQ(Csv(kTable),
            "Name,ST,Note\r\n"
            "Zap,6\xE2\x80\xA0,\"a, \"\"quoted\"\" one\"\r\n"
            "Pipe|gun,10,\r\n"
            "\"Two\nlines\",,x\r\n");
}

TEST(TableTest, TabSeparatedCellsKeepTheirTextButTabsAndLineEnds) {
  TextTable table = kTable;
  // Each replaced character gives one blank, so the cell "\r\n" becomes two.
  table.rows.push_back({"Tab\there", "\r\n", "\"as is\""});
  EXPECT_EQ(TabSeparated(table),
            "Name\tST\tNote\n"
            "Zap\t6\xE2\x80\xA0\ta, \"quoted\" one\n"
            "Pipe|gun\t10\t\n"
            "Two lines\t\tx\n"
            "Tab here\t  \t\"as is\"\n");
}

TEST(TableTest, MarkdownEscapesBarsAndFlattensLineEnds) {
  EXPECT_EQ(MarkdownTable(kTable),
            "| Name | ST | Note |\n"
            "| --- | --- | --- |\n"
            "| Zap | 6\xE2\x80\xA0 | a, \"quoted\" one |\n"
            "| Pipe\\|gun | 10 |  |\n"
            "| Two lines |  | x |\n");
}

// A table's cells are escaped as a statblock's Markdown export escapes its
// text: a message quoting "a\|b" or markup stays what it says.
TEST(TableTest, MarkdownEscapesAsTheStatblockExportDoes) {
  const std::string_view cells[] = {"'a\\|b' is not a valid floating point value.", "<img src=x>",
                                    "*bold* _it_ `code` [link]"};
  std::string row;
  AppendMarkdownRow(cells, row);
  // In the first cell the backslash and the bar are escaped separately, so a\|b comes out with
  // three backslashes before the bar.
  EXPECT_EQ(row,
            "| 'a\\\\\\|b' is not a valid floating point value. | \\<img src=x\\> | "
            "\\*bold\\* \\_it\\_ \\`code\\` \\[link\\] |\n");
  for (const std::string_view cell : cells) {
    std::string one;
    AppendMarkdownRow(std::span(&cell, 1), one);
    EXPECT_EQ(one, "| " + MarkdownText(cell) + " |\n") << cell;
  }
}

TEST(TableTest, JsonKeysEveryCellByItsHeaderInOrder) {
  // Parsing into the ordered type keeps the keys as written, so the dump below also checks their
  // order.
  const nlohmann::ordered_json rows = nlohmann::ordered_json::parse(JsonTable(kTable));
  ASSERT_EQ(rows.size(), kTable.rows.size());
  EXPECT_EQ(rows[0].dump(), R"({"Name":"Zap","ST":"6†","Note":"a, \"quoted\" one"})");
  EXPECT_EQ(rows[2]["Name"], "Two\nlines");
}

}  // namespace
}  // namespace ferrovane
