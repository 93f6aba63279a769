#include <gtest/gtest.h>

#include "design/run_design.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::Lines;

TEST(RunFrame, StartUpFormStopsAtTheDamageParse) {
  const Statblock s = RunDesign(DesignInputs{});
  EXPECT_EQ(s.lines, Lines{" (TL10)"});
  EXPECT_EQ(s.error, "'' is not a valid floating point value");
}

// A stop names the edit whose text could not be read, and only such a stop;
// the message stays as it is.
TEST(RunFrame, AStopAtAnEditsTextNamesTheEdit) {
  struct Case {
    std::string DesignInputs::*edit;
    const char* text;
    std::optional<ControlId> control;
    const char* error;  // nullptr: the run completes
  };
  const Case cases[] = {
      {&DesignInputs::DamEdit, "q", ControlId::DamEdit, "'q' is not a valid floating point value"},
      {&DesignInputs::TLEdit, "ten", ControlId::TLEdit, "'ten' is not a valid integer value"},
      {&DesignInputs::CellNumberEdit, "x", ControlId::CellNumberEdit,
       "'x' is not a valid integer value"},
      {&DesignInputs::GraviticFocusEdit, "1.5", ControlId::GraviticFocusEdit,
       "'1.5' is not a valid integer value"},
      // An arithmetic fault comes from no one edit.
      {&DesignInputs::DamEdit, "0", std::nullopt, "Floating point division by zero"},
      // A defaulting parse never stops the run.
      {&DesignInputs::DFEdit, "abc", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    DesignInputs in;
    in.BeamTypeBox = 0;
    in.ConfigurationBox = 1;
    in.FocalArrayBox = 3;
    in.DamEdit = "3";
    in.*c.edit = c.text;
    const Statblock s = RunDesign(in);
    EXPECT_EQ(s.errorControl, c.control) << c.text;
    if (c.error) {
      EXPECT_EQ(s.error, c.error) << c.text;
    } else {
      EXPECT_TRUE(s.Completed()) << c.text;
    }
  }
}

TEST(RunFrame, HeaderCopiesNameAndTlAsWritten) {
  DesignInputs in;
  in.NameEdit = "Zap ";
  in.TLEdit = "ten";
  in.DamEdit = "x4";
  const Statblock s = RunDesign(in);
  EXPECT_EQ(s.lines, Lines{"Zap  (TLten)"});
  EXPECT_EQ(s.error, "'x4' is not a valid floating point value");
}

TEST(RunFrame, ParseMessageQuotesTheWholeText) {
  DesignInputs in;
  in.DamEdit = std::string("3\0x", 3);
  EXPECT_EQ(RunDesign(in).error, "'" + in.DamEdit + "' is not a valid floating point value");
}

TEST(RunFrame, MuzzlePortLowersTheDamageForEveryLine) {
  DesignInputs in;
  in.DamEdit = "4";
  in.MuzzleBox = 3;
  const Statblock s = RunDesign(in);
  ASSERT_GE(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[1], "Damage: 4d-1 ");
  in.MuzzleBox = 4;
  EXPECT_EQ(RunDesign(in).lines[1], "Damage: 4d ");
}

TEST(RunFrame, BadBlasterDivisorTextMeansOne) {
  DesignInputs in;
  in.DamEdit = "4";
  in.BeamTypeBox = 9;
  in.PlasmaBlaster = true;
  for (const char* df : {"abc", "", "1"}) {
    in.DFEdit = df;
    EXPECT_EQ(testing::LineStartingWith(RunDesign(in), "- Blaster/Shotgun Damage: "),
              "- Blaster/Shotgun Damage: 4d burn sur")
        << df;
  }
}

TEST(RunFrame, DecimalSeparatorComesFromTheCaller) {
  DesignInputs in;
  in.DamEdit = "4,5";
  EXPECT_EQ(RunDesign(in, {.decimalSeparator = ','}).lines[1], "Damage: 4d+2 ");
  EXPECT_EQ(RunDesign(in).error, "'4,5' is not a valid floating point value");
}

// The lines own their text: a copy reads the same after the original is
// changed or moved away, and a moved-from statblock is empty.
TEST(RunFrame, LinesCopyAndMoveWithTheirText) {
  DesignInputs in;
  in.NameEdit = std::string(20000, 'Z');  // beyond the room reserved for a run
  in.DamEdit = "4";
  in.BeamTypeBox = 0;
  Statblock original = RunDesign(in);
  const std::string text(original.lines.Text());
  Statblock copy = original;
  EXPECT_EQ(copy.lines, original.lines);
  original.lines.AppendNote("changed");
  EXPECT_EQ(copy.lines.Text(), text);
  Statblock moved = std::move(copy);
  EXPECT_EQ(moved.lines.Text(), text);
  EXPECT_EQ(moved.lines.Name(), in.NameEdit);
  EXPECT_TRUE(copy.lines.Text().empty());  // NOLINT(bugprone-use-after-move)
  copy = moved;
  EXPECT_EQ(copy.lines, moved.lines);
}

}  // namespace
}  // namespace ferrovane
