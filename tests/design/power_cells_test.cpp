/*
 * Checks the Weight line of a statblock, which gives the loaded weight, a slash, and then the
 * count, letter and form of the power cells. One WeightLine overload runs the full design; the
 * other runs only the cell step over an empty weight chosen by the test, so the cells' share can
 * be worked out by hand. Blaster and Cells build the inputs. The cases cover weights, prices, the
 * forms of a cell, the tech level suffix, rounding, and texts that stop the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "design/design_inputs.h"
#include "design/design_steps.h"
#include "design/run_design.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::LineStartingWith;

// A blaster with no cube-law weight (0 dice) and no iron sights, so that its
// empty weight is the internal cell's 0.05 lb plus the extra weight typed.
DesignInputs Blaster(const char* extraWeight) {
  DesignInputs in;
  in.BeamTypeBox = kBlaster;
  in.DamEdit = "0";
  in.IronSightsBox = false;
  in.ArbWeight = extraWeight;
  return in;
}

// The same blaster, or another beam, with its cells.
DesignInputs Cells(int beam, int cellType, bool paper, const char* count) {
  DesignInputs in = Blaster("0");
  in.BeamTypeBox = beam;
  in.CellTypeBox = cellType;
  in.PaperBox = paper;
  in.CellNumberEdit = count;
  return in;
}

std::string WeightLine(const DesignInputs& in) {
  return LineStartingWith(RunDesign(in), "Weight: ");
}

// The Weight line of the cell step alone over an empty weight.
std::string WeightLine(const DesignInputs& in, double emptyWeight) {
  // Declared before the run context, which writes into it, so that it outlives the context.
  Statblock out;
  RunContext run(in, '.', out);
  run.EmptyWeight = emptyWeight;
  AppendWeightLine(run);
  return std::string(out.lines.at(0));
}

TEST(PowerCells, StartValuesGiveOneCCell) {
  // 2.75 typed + 0.05 for the internal cell + 0.5 for one C cell = 3.3.
  EXPECT_EQ(WeightLine(Blaster("2.75")), "Weight: 3.3/C");
}

TEST(PowerCells, CountPrefixAndCellWeight) {
  // The count multiplies the cell weight but is printed as typed, and only above one: 4 B cells
  // add 4 x 0.05 = 0.2, 02 keeps its zero, and 1, 0 and -2 print no count, though -2 still takes
  // 0.1 off. Type -1 has neither letter nor weight.
  struct Case {
    int cellType;
    bool paper;
    const char* count;
    const char* line;
  } const cases[] = {
      {1, false, "4", "Weight: 2.2/4B"},
      {1, false, "3", "Weight: 2.2/3B"},
      {1, false, "02", "Weight: 2.1/02B"},
      {1, false, "1", "Weight: 2/B"},
      {1, false, "0", "Weight: 2/B"},
      {1, false, "-2", "Weight: 1.9/B"},
      {2, true, "2", "Weight: 2.1/2C (paper)"},
      {0, false, "20", "Weight: 2.1/20A"},
      {0, true, "200", "Weight: 2.1/200A (paper)"},
      {3, false, "7", "Weight: 2/7Dp"},
      {4, true, "1", "Weight: 2/Ep (paper)"},
      {5, false, "3", "Weight: 2/3Fp"},
      {-1, false, "3", "Weight: 2/3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeightLine(Cells(kBlaster, c.cellType, c.paper, c.count), 2.0), c.line) << c.count;
  }
}

TEST(PowerCells, PlasmaAndCryoBeamsWeighOneCell) {
  // These beams show their own form in place of the paper mark, and add the weight of one ordinary
  // cell whatever the count: three paper C cells add 0.5.
  struct Case {
    int beam;
    int cellType;
    bool paper;
    const char* count;
    const char* line;
  } const cases[] = {
      {kPlasmaGun, 2, true, "3", "Weight: 2.5/3C (plasma)"},
      {kPlasmaFlamer, 2, false, "2", "Weight: 2.5/2C (plasma)"},
      {kPlasmaLance, 3, true, "1", "Weight: 2/Dp (plasma)"},
      {kFreezeRay, 2, false, "2", "Weight: 2.5/2C (cryo)"},
      {kFreezeRay, 1, false, "1", "Weight: 2/B (cryo)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeightLine(Cells(c.beam, c.cellType, c.paper, c.count), 2.0), c.line) << c.beam;
  }
}

// The rules' table of cell weights in lb and of the cell's forms in the
// Weight line, transcribed from the rules (not from the code's array). The
// weights are decimal texts: the table gives the decimals, the run holds the
// nearest doubles.
struct RulesCell {
  const char* weight;
  const char* paperWeight;
  const char* plain;
  const char* paper;
  const char* chemicalPack;
  const char* plasma;
  const char* cryo;
};

// Rows stand in the order of the CellTypeBox items, which index them below. The chemical pack form
// is left open: the test appends the price and the closing bracket.
constexpr RulesCell kRulesCells[] = {
    {"0.005", "0.0005", "A", "A (paper)", "A (chemical pack; $", "A (plasma)", "A (cryo)"},
    {"0.05", "0.005", "B", "B (paper)", "B (chemical pack; $", "B (plasma)", "B (cryo)"},
    {"0.5", "0.05", "C", "C (paper)", "C (chemical pack; $", "C (plasma)", "C (cryo)"},
    {"0", "0", "Dp", "Dp (paper)", "Dp (chemical pack; $", "Dp (plasma)", "Dp (cryo)"},
    {"0", "0", "Ep", "Ep (paper)", "Ep (chemical pack; $", "Ep (plasma)", "Ep (cryo)"},
    {"0", "0", "Fp", "Fp (paper)", "Fp (chemical pack; $", "Fp (plasma)", "Fp (cryo)"},
};

// The table's decimal times a power of ten, as a whole number.
std::string Scaled(const char* decimal, long double scale) {
  // Rounding to a whole number absorbs the error of the binary fraction; 0.005 at a scale of 1e6
  // gives 5000.
  return std::to_string(std::llround(std::strtold(decimal, nullptr) * scale));
}

std::string Designation(const std::string& line) {
  return line.substr(line.find('/') + 1);
}

// A million cells weigh a million times the table's weight, so no change of a
// cell is lost in the tenths; the chemical pack's price, 20 times the weight of
// a thousand cells, shows the paper weights again.
TEST(PowerCells, TheWholeTableOfCellWeightsAndForms) {
  for (int item = 0; item < 6; ++item) {
    const RulesCell& cell = kRulesCells[item];
    const std::string what = "cell " + std::string(cell.plain);
    EXPECT_EQ(WeightLine(Cells(kBlaster, item, false, "1000000"), 0.0),
              "Weight: " + Scaled(cell.weight, 1e6L) + "/1000000" + cell.plain)
        << what;
    EXPECT_EQ(WeightLine(Cells(kBlaster, item, true, "1000000"), 0.0),
              "Weight: " + Scaled(cell.paperWeight, 1e6L) + "/1000000" + cell.paper)
        << what;
    EXPECT_EQ(Designation(WeightLine(Cells(kBlaster, item, false, "1"), 2.0)), cell.plain) << what;

    for (const bool paper : {false, true}) {
      // A thousand C cells cost 20 x 0.5 x 1000 = 10000, and paper ones 1000. Both tech levels are
      // 9 because the pack needs a cell TL of 9, and a differing weapon TL would add a suffix.
      DesignInputs laser = Cells(kLaser, item, paper, "1000");
      laser.ChemPackBox = true;
      laser.CellTL = "9";
      laser.TLEdit = "9";
      const char* weight = paper ? cell.paperWeight : cell.weight;
      EXPECT_EQ(Designation(WeightLine(laser, 0.0)),
                "1000" + std::string(cell.chemicalPack) + Scaled(weight, 20000.0L) + ")")
          << what << (paper ? " (paper)" : "");
    }

    // The last column: one ordinary cell, whatever the count and the paper.
    const std::string oneCell = WeightLine(Cells(kBlaster, item, false, "1"), 2.0);
    for (const int beam : {kPlasmaGun, kPlasmaFlamer, kPlasmaLance, kFreezeRay}) {
      // With a million cells, the A, B and C rows would show a much larger weight if the count
      // were multiplied in.
      const std::string line = WeightLine(Cells(beam, item, true, "1000000"), 2.0);
      EXPECT_EQ(line.substr(0, line.find('/')), oneCell.substr(0, oneCell.find('/')))
          << what << " " << kBeamTypeItems[beam];
      EXPECT_EQ(Designation(line),
                "1000000" + std::string(beam == kFreezeRay ? cell.cryo : cell.plasma))
          << what << " " << kBeamTypeItems[beam];
    }
  }
}

TEST(PowerCells, ChemicalPackOnTL9LaserCells) {
  // The pack mark needs the box and a cell TL that reads as the number 9, so 09 and " 9" pass
  // while the suffix keeps them as typed. It replaces the paper mark, but the price still uses the
  // paper weight: 2 x 0.05 x 20 = 2. Three A cells come to 0.3, shown as 0.
  struct Case {
    int cellType;
    bool paper;
    bool chemPack;
    const char* cellTL;
    const char* count;
    const char* designation;
  } const cases[] = {
      {2, false, true, "9", "1", "C (chemical pack; $10) (TL9)"},
      {3, false, true, "9", "1", "Dp (chemical pack; $0) (TL9)"},
      {2, false, true, "8", "1", "C (TL8)"},
      {2, false, false, "9", "1", "C (TL9)"},
      {0, false, true, "9", "5", "5A (chemical pack; $1) (TL9)"},
      {0, false, true, "9", "3", "3A (chemical pack; $0) (TL9)"},
      {2, true, true, "9", "2", "2C (chemical pack; $2) (TL9)"},
      {2, false, true, "09", "1", "C (chemical pack; $10) (TL09)"},
      {2, false, true, " 9", "3", "3C (chemical pack; $30) (TL 9)"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Cells(kLaser, c.cellType, c.paper, c.count);
    in.ChemPackBox = c.chemPack;
    in.CellTL = c.cellTL;
    const std::string line = WeightLine(in, 2.0);
    EXPECT_EQ(line.substr(line.find('/') + 1), c.designation) << c.designation;
  }
}

TEST(PowerCells, ChemicalPackIsForLasersOnly) {
  DesignInputs in = Blaster("0");
  in.ChemPackBox = true;
  in.CellTL = "9";
  EXPECT_EQ(WeightLine(in, 2.0), "Weight: 2.5/C (TL9)");
}

TEST(PowerCells, TLSuffixComparesTheTextsAsTyped) {
  // The suffix appears when the two texts differ, even where the numbers agree, as with 010 and
  // 10. A blaster's cell TL is not parsed, so abc is printed as it stands.
  struct Case {
    const char* cellTL;
    const char* weaponTL;
    const char* line;
  } const cases[] = {
      {"010", "10", "Weight: 2.5/C (TL010)"}, {"10", "10", "Weight: 2.5/C"},
      {"abc", "abc", "Weight: 2.5/C"},        {"abc", "10", "Weight: 2.5/C (TLabc)"},
      {"", "10", "Weight: 2.5/C (TL)"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Blaster("0");
    in.CellTL = c.cellTL;
    in.TLEdit = c.weaponTL;
    EXPECT_EQ(WeightLine(in, 2.0), c.line) << c.cellTL;
  }
}

// The tenths are rounded from the stored tenfold sum, ties to even.
TEST(PowerCells, LoadedWeightRoundsThroughTheStoredSums) {
  DesignInputs in = Blaster("2.2");
  in.CellTypeBox = 3;
  // 2.2 + 0.05 + 0 = 2.25, tenfold 22.5, which goes to the even 22 and prints 2.2.
  EXPECT_EQ(WeightLine(in), "Weight: 2.2/Dp");
  // 3.3 + 0.05 + 0.5 = 3.85, tenfold 38.5, goes to 38; rounding halves up would print 3.9.
  EXPECT_EQ(WeightLine(Blaster("3.3")), "Weight: 3.8/C");
  EXPECT_EQ(WeightLine(Blaster("0"), 3.35), "Weight: 3.8/C");
  EXPECT_EQ(WeightLine(Blaster("0"), 2.35), "Weight: 2.8/C");
}

TEST(PowerCells, WeightUsesTheCallersDecimalSeparator) {
  DesignInputs in = Blaster("0");
  // 1.95 + 0.05 + 0.5 = 2.5; the separator serves both for reading the field and for writing the
  // line.
  in.ArbWeight = "1,95";
  EXPECT_EQ(LineStartingWith(RunDesign(in, {.decimalSeparator = ','}), "Weight: "),
            "Weight: 2,5/C");
}

TEST(PowerCells, BadCellTextsStopTheRunBeforeTheWeightLine) {
  struct Case {
    int beam;
    const char* count;
    const char* cellTL;
    const char* error;
  } const cases[] = {
      {kBlaster, "two", "10", "'two' is not a valid integer value"},
      {kBlaster, "", "10", "'' is not a valid integer value"},
      {kLaser, "1", "ten", "'ten' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Blaster("0");
    in.BeamTypeBox = c.beam;
    in.CellNumberEdit = c.count;
    in.CellTL = c.cellTL;
    const Statblock s = RunDesign(in);
    EXPECT_EQ(s.error, c.error) << "cells " << c.count << ", cell TL " << c.cellTL;
    // The range line is the last one written, so the failing step left no partial Weight line
    // behind.
    EXPECT_TRUE(s.lines.back().starts_with("Range: ")) << c.error;
  }
  DesignInputs in = Blaster("0");
  // A laser fails on this text, but on a blaster it is no error and goes into the suffix.
  in.CellTL = "ten";
  EXPECT_EQ(WeightLine(in, 2.0), "Weight: 2.5/C (TLten)");
}

}  // namespace
}  // namespace ferrovane
