#include "formats/design_file.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ferrovane
