/*
 * Checks the three ways a table is written out: aligned text, CSV and Markdown. One constant table
 * holds the characters that need care in each format, so the same cells show how the formats
 * differ.
 */
#include "cli/table.h"

#include <gtest/gtest.h>

#include "formats/markdown_text.h"

namespace ferrovane::cli {
namespace {

// The dagger is one character in three UTF-8 bytes. The other cells hold a comma, quotes, a bar, a
// line break and nothing at all.
const Table kTable = {{"Name", "ST", "Note"},
                      {{"Zap", "6\xE2\x80\xA0", "a, \"quoted\" one"},
                       {"Pipe|gun", "10", ""},
                       {"Two\nlines", "", "x"}}};

TEST(TableTest, AlignedTextCountsCharactersNotBytes) {
  Table table = kTable;
  // Drops the row whose cell has a line break, leaving rows of one line each.
  table.rows.pop_back();
  // "6" with its dagger counts as two characters, as wide as "10". Columns are two spaces apart,
  // and no spaces trail a row whose last cell is empty.
  EXPECT_EQ(AlignedText(table),
            "Name      ST  Note\n"
            "Zap       6\xE2\x80\xA0  a, \"quoted\" one\n"
            "Pipe|gun  10\n");
}

TEST(TableTest, CsvQuotesCommasQuotesAndLineEnds) {
  // Rows end in CR LF, but the line feed inside a quoted cell is kept as it is.
  EXPECT_EQ(Csv(kTable),
            "Name,ST,Note\r\n"
            "Zap,6\xE2\x80\xA0,\"a, \"\"quoted\"\" one\"\r\n"
            "Pipe|gun,10,\r\n"
            "\"Two\nlines\",,x\r\n");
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
  // The backslash and the bar are each escaped, so a\|b becomes a\\\|b.
  EXPECT_EQ(row,
            "| 'a\\\\\\|b' is not a valid floating point value. | \\<img src=x\\> | "
            "\\*bold\\* \\_it\\_ \\`code\\` \\[link\\] |\n");
  for (const std::string_view cell : cells) {
    std::string one;
    AppendMarkdownRow(std::span(&cell, 1), one);
    EXPECT_EQ(one, "| " + MarkdownText(cell) + " |\n") << cell;
  }
}

}  // namespace
}  // namespace ferrovane::cli
