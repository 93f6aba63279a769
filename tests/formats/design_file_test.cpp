#include "formats/design_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ferrovane {
namespace {

TEST(DesignFile, AppliesFieldsOverStartValues) {
  const DesignFile file = ReadDesignFile(
      "# a laser pistol\n"
      "\n"
      "NameEdit=  Zap gun \r\r\n"
      "BeamTypeBox=0\n"
      "ConfigurationBox=-1\n"
      "HUDLinkBox=false\n"
      "PaperBox=1\n"
      "DamEdit=a=b\n");
  ASSERT_FALSE(file.error) << *file.error;
  const DesignInputs in = ApplyFields(file.fields);
  EXPECT_EQ(in.NameEdit, "  Zap gun ");
  EXPECT_EQ(in.BeamTypeBox, 0);
  EXPECT_EQ(in.ConfigurationBox, -1);
  EXPECT_FALSE(in.HUDLinkBox);
  EXPECT_TRUE(in.PaperBox);
  EXPECT_EQ(in.DamEdit, "a=b");
  EXPECT_EQ(in.TLEdit, "10");
}

TEST(DesignFile, SkipsOneLeadingByteOrderMark) {
  const DesignFile file = ReadDesignFile("\xEF\xBB\xBFNameEdit=Zap\nDamEdit=4\n");
  ASSERT_FALSE(file.error) << *file.error;
  const DesignInputs in = ApplyFields(file.fields);
  EXPECT_EQ(in.NameEdit, "Zap");
  EXPECT_EQ(in.DamEdit, "4");
  // Only the first three bytes are the mark: another one is part of a name.
  EXPECT_EQ(ReadDesignFile("\xEF\xBB\xBF\xEF\xBB\xBF"
                           "DamEdit=4\n")
                .error,
            "design file line 1: unknown field '\xEF\xBB\xBF"
            "DamEdit'");
  EXPECT_EQ(ReadDesignFile("\nNameEdit=\xEF\xBB\xBFZap\n").fields.at(0).text, "\xEF\xBB\xBFZap");
}

TEST(DesignFile, ReportsTheFirstBadLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"Bogus=1\n", "design file line 1: unknown field 'Bogus'"},
      {"\nTLEdit=9\nTLEdit=10\n", "design file line 3: TLEdit is given twice"},
      {"PaperBox=yes\n",
       "design file line 1: bad flag value 'yes' for PaperBox (expected 0, 1, "
       "false or true)"},
      {"BeamTypeBox=21\n",
       "design file line 1: bad choice '21' for BeamTypeBox (expected -1 to "
       "20)"},
      {"CellTypeBox=-2\n",
       "design file line 1: bad choice '-2' for CellTypeBox (expected -1 to 5)"},
      {"StylingBox=x\n", "design file line 1: bad choice 'x' for StylingBox (expected -1 to 3)"},
      {"nameedit=x\n", "design file line 1: unknown field 'nameedit'"},
      {"DamEdit\n", "design file line 1: expected Name=value"},
      // After NameEdit the reader tries DamEdit, the next control, first.
      {"NameEdit=x\nDamEditX=1\n", "design file line 2: unknown field 'DamEditX'"},
      {"NameEdit=x\nDamEdi=1\n", "design file line 2: unknown field 'DamEdi'"},
      {"NameEdit=x\nDamEdit\n", "design file line 2: expected Name=value"},
      {"NameEdit=x\nNameEdit=y\n", "design file line 2: NameEdit is given twice"},
      {"NameEdit=x\nDamEdit=1\nDisposable=yes\n",
       "design file line 3: bad flag value 'yes' for Disposable (expected 0, 1, false or true)"},
  };
  for (const auto& [content, error] : cases) {
    const DesignFile file = ReadDesignFile(content);
    EXPECT_EQ(file.error, error) << content;
    EXPECT_TRUE(file.fields.empty()) << content;
  }
}

TEST(DesignFile, WrittenFileReadsBackTheSameInputs) {
  DesignInputs in;
  in.NameEdit = " x = y ";
  in.BeamTypeBox = 20;
  in.RGPalm = false;
  in.AccRailT = true;
  const DesignFile file = ReadDesignFile(WriteDesignFile(in));
  ASSERT_FALSE(file.error);
  EXPECT_EQ(file.fields.size(), kControlCount);
  const DesignInputs back = ApplyFields(file.fields);
  EXPECT_EQ(WriteDesignFile(back), WriteDesignFile(in));
}

// Every field, in table order, in reverse order and with \r\n endings.
TEST(DesignFile, ReadsTheSameInputsInAnyOrderOfLines) {
  DesignInputs in;
  in.NameEdit = "Lance";
  in.DamEdit = "7";
  in.MultispectralLaserSightBox = false;
  in.RGGPS = true;
  in.StylingBox = 2;
  const std::string written = WriteDesignFile(in);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < written.size();) {
    const std::size_t end = written.find('\n', at);
    lines.push_back(written.substr(at, end - at));
    at = end + 1;
  }
  std::string reversed;
  std::string crlf;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) reversed += *line + "\n";
  for (const std::string& line : lines) crlf += line + "\r\n";
  for (const std::string& content : {written, reversed, crlf}) {
    const DesignFile file = ReadDesignFile(content);
    ASSERT_FALSE(file.error) << *file.error;
    EXPECT_EQ(ApplyFields(file.fields), in);
  }
}

}  // namespace
}  // namespace ferrovane
