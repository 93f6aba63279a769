// Statblocks handed over a pipe: every line's kind and parts and the error
// come through unchanged, and a stream that is cut short or not one the
// writer made is refused, never half read.

#include "print/statblock_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/print/print_statblocks.h"

namespace ferrovane::print {
namespace {

using testing::GoldenStatblocks;
using testing::StretchingStatblocks;

// A statblock of every kind of line, the odd ones included: a main line
// that shows nothing, one with an empty value, a variant labelled by a
// blank, texts that are not UTF-8 and hold a NUL.
Statblock OddLines() {
  Statblock statblock;
  statblock.lines.AppendHeader(std::string("Z\xff\0p", 4), "");
  statblock.lines.AppendEmpty(Stat::Damage);
  statblock.lines.AppendMain(Stat::Acc, {""});
  statblock.lines.AppendVariant(Stat::Acc, "- Blaster/Shotgun Acc: ", {"3"});
  statblock.lines.AppendVariant(Stat::Acc, "- Odd ", {"value"});
  statblock.lines.AppendMain(Stat::DR, {"4"});
  statblock.lines.AppendSeparator();
  statblock.lines.AppendNote("");
  statblock.lines.AppendNote("- \r\n");
  statblock.error = "'q' is not a valid floating point value";
  statblock.errorControl = ControlId::DamEdit;
  return statblock;
}

std::vector<Statblock> Sample() {
  std::vector<Statblock> out;
  for (auto& [name, statblock] : GoldenStatblocks()) out.push_back(std::move(statblock));
  for (auto& [name, statblock] : StretchingStatblocks()) out.push_back(std::move(statblock));
  out.push_back(OddLines());
  return out;
}

std::string Written(const std::vector<Statblock>& statblocks) {
  std::string stream;
  for (const Statblock& statblock : statblocks) {
    WriteCard(stream, statblock, statblock.lines.empty() ? "" : "file.design", "ferrovane:x");
  }
  return stream;
}

// The statblocks of the cards read, each card's name and code checked.
std::vector<Statblock> Read(std::string_view stream) {
  std::vector<Statblock> out;
  for (StreamCard& card : ReadCards(stream)) {
    EXPECT_EQ(card.untitled, card.statblock.lines.empty() ? "" : "file.design");
    EXPECT_EQ(card.code, "ferrovane:x");
    out.push_back(std::move(card.statblock));
  }
  return out;
}

void ExpectSame(const std::vector<Statblock>& want, const std::vector<Statblock>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].lines, got[i].lines) << "statblock " << i;
    EXPECT_EQ(want[i].error, got[i].error) << "statblock " << i;
    EXPECT_EQ(want[i].errorControl, got[i].errorControl) << "statblock " << i;
    for (std::size_t j = 0; j < want[i].lines.size(); ++j) {
      const LineParts a = want[i].lines.Parts(j);
      const LineParts b = got[i].lines.Parts(j);
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.stat, b.stat);
      EXPECT_EQ(a.label, b.label);
      EXPECT_EQ(a.value, b.value);
    }
    EXPECT_EQ(want[i].lines.Name(), got[i].lines.Name());
    EXPECT_EQ(want[i].lines.TL(), got[i].lines.TL());
  }
}

TEST(StatblockStream, EveryLineKindPartAndErrorComeThrough) {
  const std::vector<Statblock> statblocks = Sample();
  ExpectSame(statblocks, Read(Written(statblocks)));
  EXPECT_TRUE(Read("").empty());
}

// Cut anywhere, a stream gives the statblocks before the cut or nothing.
TEST(StatblockStream, CutStreamIsRefusedOrEndsBetweenStatblocks) {
  const std::vector<Statblock> statblocks = {OddLines(), testing::Named("Zap"), OddLines()};
  const std::string stream = Written(statblocks);
  for (std::size_t size = 0; size < stream.size(); ++size) {
    try {
      const std::vector<Statblock> read = Read(std::string_view(stream).substr(0, size));
      ASSERT_LT(read.size(), statblocks.size());
      EXPECT_EQ(Written(read), stream.substr(0, size)) << "cut at " << size;
    } catch (const StreamError&) {
    }
  }
}

TEST(StatblockStream, StreamsNotWrittenByTheWriterAreRefused) {
  const std::string good = Written({OddLines()});
  for (const std::string& bad : {
           std::string("X"),                             // not a statblock
           std::string("S1;5;0;4:note?"),                // no end after the lines
           std::string("S1;4;0;1:x-"),                   // no card after the statblock
           std::string("S1;9;0;-"),                      // no such line kind
           std::string("S1;2;99;0;1:5-"),                // no such stat
           std::string("S1;2;2;4:- ab1:x-"),             // a variant without its label's end
           std::string("S1;2;2;2:- 1:x-"),               // a variant of no label
           std::string("S1;4;0;99999999999:x-"),         // a text longer than the stream
           std::string("S1;4;0;-1:x-C0:0:"),             // a negative length
           std::string("S18446744073709551616;-C0:0:"),  // a count beyond any number
           good + "S",
       }) {
    EXPECT_THROW(ReadCards(bad), StreamError) << bad;
  }
}

// A table: every cell and note through, a row short of cells given empty
// ones; anything but a table refused.
TEST(StatblockStream, TableComesThroughWhole) {
  const StreamTable table{
      {"Name", "Damage"},
      {{{"Zap", "3d (2) burn"}, {"Iron Sights", "- Cable connection"}}, {{"Shorty"}, {}}}};
  std::string stream;
  WriteTable(stream, table);
  const StreamTable read = ReadTable(stream);
  EXPECT_EQ(read.header, table.header);
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[0].cells, table.rows[0].cells);
  EXPECT_EQ(read.rows[0].notes, table.rows[0].notes);
  EXPECT_EQ(read.rows[1].cells, (std::vector<std::string>{"Shorty", ""}));
  for (const std::string& bad : {Written({OddLines()}), stream + "x", stream.substr(0, 20)}) {
    EXPECT_THROW(ReadTable(bad), StreamError) << bad;
  }
}

}  // namespace
}  // namespace ferrovane::print
