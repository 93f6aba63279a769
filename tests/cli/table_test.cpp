#include "cli/table.h"

#include <gtest/gtest.h>

namespace ferrovane::cli {
namespace {

const Table kTable = {{"Name", "ST", "Note"},
                      {{"Zap", "6\xE2\x80\xA0", "a, \"quoted\" one"},
                       {"Pipe|gun", "10", ""},
                       {"Two\nlines", "", "x"}}};

TEST(TableTest, AlignedTextCountsCharactersNotBytes) {
  Table table = kTable;
  table.rows.pop_back();
  EXPECT_EQ(AlignedText(table),
            "Name      ST  Note\n"
            "Zap       6\xE2\x80\xA0  a, \"quoted\" one\n"
            "Pipe|gun  10\n");
}

TEST(TableTest, CsvQuotesCommasQuotesAndLineEnds) {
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

}  // namespace
}  // namespace ferrovane::cli
