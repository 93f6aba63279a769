#include <gtest/gtest.h>

#include "design/design_steps.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::Lines;
using testing::RunStep;
using testing::RunValues;

// One C cell of TL 10 on a TL 10 weapon of 3 dice, as on the start-up form.
constexpr RunValues kOneCell{.DamageDice = 3, .DfValue = 1, .CellCount = 1};

DesignInputs Beam(int beam) {
  DesignInputs in;
  in.BeamTypeBox = beam;
  return in;
}

Statblock RateOfFire(const DesignInputs& in, const RunValues& values = kOneCell) {
  return RunStep(AppendRateOfFireLines, in, values);
}

std::string ShotsLine(const DesignInputs& in, const RunValues& values = kOneCell) {
  const Statblock s = RateOfFire(in, values);
  EXPECT_EQ(s.error, std::nullopt);
  return testing::LineStartingWith(s, "Shots: ");
}

TEST(RateOfFire, LineByGeneratorAndBeam) {
  struct Case {
    int beam;
    int generator;
    bool disposable;
    const char* line;
  } const cases[] = {
      {0, 0, false, "RoF: 1/10"},
      {0, 1, false, "RoF: 1/5"},
      {0, 2, false, "RoF: 1/3"},
      {0, 4, false, "RoF: 3"},
      {0, 6, false, "RoF: 3"},
      {10, 0, false, "RoF: 1/10 (Jet)"},
      {10, 1, false, "RoF: 1/5 (Jet)"},
      {10, 2, false, "RoF: 1/3 (Jet)"},
      {10, 6, false, "RoF: Jet"},
      {11, 1, false, "RoF: 1/5"},
      {11, 3, false, "RoF: 1"},
      {11, 5, false, "RoF: 1"},
      {-1, 3, false, "RoF: 3"},
      {10, 2, true, "RoF: 1 (single use)"},
      {0, -1, true, "RoF: 1 (single use)"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(c.beam);
    in.GeneratorBox = c.generator;
    in.Disposable = c.disposable;
    in.RoFEdit = "3";
    EXPECT_EQ(RateOfFire(in).lines.at(0), c.line) << c.beam << " " << c.generator;
  }
}

TEST(RateOfFire, RoFTextIsCopiedAsTyped) {
  DesignInputs in = Beam(0);
  in.RoFEdit = " 3x";
  in.GeneratorBox = 4;
  EXPECT_EQ(RateOfFire(in).lines.at(0), "RoF:  3x");
}

TEST(RateOfFire, NoGeneratorAndNotDisposableGivesOnlyTheShotsLine) {
  DesignInputs in = Beam(9);
  in.GeneratorBox = -1;
  in.PlasmaBlaster = true;
  EXPECT_EQ(RateOfFire(in).lines, Lines{"Shots: 250(3)"});
}

TEST(RateOfFire, BlasterShotgunLineMultipliesByTheRoundedCubeOfDf) {
  struct Case {
    int generator;
    bool disposable;
    double df;
    Lines lines;
  } const cases[] = {
      {4, false, 1.5, {"RoF: 3", "- Blaster/Shotgun RoF: 3 x 3"}},
      {0, false, 2, {"RoF: 1/10", "- Blaster/Shotgun RoF: 1/10 x 8"}},
      {1, false, 2.5, {"RoF: 1/5", "- Blaster/Shotgun RoF: 1/5 x 16"}},
      {2, false, 0.5, {"RoF: 1/3", "- Blaster/Shotgun RoF: 1/3 x 0"}},
      {5, true, 1, {"RoF: 1 (single use)", "- Blaster/Shotgun RoF: 3 x 1"}},
      {1, true, 1, {"RoF: 1 (single use)", "- Blaster/Shotgun RoF: 1/5 x 1"}},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(9);
    in.PlasmaBlaster = true;
    in.GeneratorBox = c.generator;
    in.Disposable = c.disposable;
    in.RoFEdit = "3";
    RunValues values = kOneCell;
    values.DfValue = c.df;
    Lines lines = RateOfFire(in, values).lines.ToVector();
    lines.pop_back();
    EXPECT_EQ(lines, c.lines) << c.generator << " " << c.df;
  }
  DesignInputs laser = Beam(0);
  laser.PlasmaBlaster = true;
  EXPECT_EQ(RateOfFire(laser).lines.size(), 2u);
}

TEST(RateOfFire, ShotsFromTheFactorTable) {
  struct Case {
    const char* what;
    int beam;
    const char* weaponTL;
    const char* cellTL;
    double dice;
    std::int32_t cells;
    const char* shots;
  } const cases[] = {
      {"laser, 1800 / 27", 0, "10", "10", 3, 1, "66"},
      {"force beam at cell TL 8: 270 / 4 / 27 is 2.5", 1, "10", "8", 3, 1, "2"},
      {"plasma gun at cell TL 10", 9, "10", "10", 6, 1, "31"},
      {"plasma gun at cell TL 11", 9, "10", "11", 6, 1, "78"},
      {"plasma lance at cell TL 8 beats TL 9", 11, "10", "8", 1, 1, "108"},
      {"plasma lance at cell TL 9", 11, "10", "9", 1, 1, "91"},
      {"91.2 is held as the double above it", 11, "10", "9", 1, 85, "7752"},
      {"plasma flamer K at cell TL 8", 10, "10", "8", 1, 1, "108"},
      {"laser at cell TL 0: 450 / 36", 0, "10", "0", 1, 2, "25"},
      {"laser at weapon TL 9", 0, "9", "12", 1, 1, "14400"},
      {"electrolaser 9716", 14, "12", "10", 1, 1, "9716"},
      {"electrolaser 73729", 14, "0", "12", 1, 1, "73729"},
      {"freeze ray 1782", 12, "9", "11", 1, 1, "1782"},
      {"freeze ray upper band", 12, "10", "11", 1, 1, "3584"},
      {"neutral particle beam 67.5", 3, "11", "9", 1, 2, "135"},
      {"neural disruptor K 112 against 111.25", 17, "10", "8", 1, 1, "28"},
      {"neural disruptor 111.25", 17, "10", "9", 1, 4, "445"},
      {"disintegrator 6.25", 19, "12", "9", 0.5, 1, "50"},
      {"graviton beam lower band", 6, "11", "12", 1, 1, "900"},
      {"graviton beam upper band", 6, "12", "12", 1, 1, "1800"},
      {"weapon TL above every band", 0, "13", "10", 3, 1, "0"},
      {"negative weapon TL", 0, "-1", "10", 3, 1, "0"},
      {"cell TL above 12", 0, "10", "13", 3, 1, "0"},
      {"negative cell TL", 0, "10", "-1", 3, 1, "0"},
      {"no beam type", -1, "10", "10", 3, 1, "0"},
      {"negative damage", 0, "10", "10", -3, 1, "-66"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(c.beam);
    in.TLEdit = c.weaponTL;
    in.CellTL = c.cellTL;
    const RunValues values{.DamageDice = c.dice, .DfValue = 1, .CellCount = c.cells};
    EXPECT_EQ(ShotsLine(in, values), std::string("Shots: ") + c.shots + "(3)") << c.what;
  }
}

TEST(RateOfFire, FlagsThatChooseARowOrHalveTheFactor) {
  DesignInputs laser = Beam(0);
  laser.BlueGreen = true;
  EXPECT_EQ(ShotsLine(laser), "Shots: 33(3)");

  DesignInputs chemPack = Beam(0);
  chemPack.ChemPackBox = true;
  chemPack.TLEdit = "9";
  chemPack.CellTL = "9";
  EXPECT_EQ(ShotsLine(chemPack), "Shots: 11(3)");
  chemPack.CellTL = "10";
  EXPECT_EQ(ShotsLine(chemPack), "Shots: 33(3)");

  DesignInputs blueGreenPlasma = Beam(9);
  blueGreenPlasma.BlueGreen = true;
  const RunValues sixDice{.DamageDice = 6, .DfValue = 1, .CellCount = 1};
  EXPECT_EQ(ShotsLine(blueGreenPlasma, sixDice), "Shots: 31(3)");

  DesignInputs housePlasma = Beam(9);
  housePlasma.HousePlasmaShots = true;
  EXPECT_EQ(ShotsLine(housePlasma, sixDice), "Shots: 31(3)");
  housePlasma.CellTL = "11";
  EXPECT_EQ(ShotsLine(housePlasma, sixDice), "Shots: 250(3)");
  housePlasma.CellTL = "12";
  EXPECT_EQ(ShotsLine(housePlasma, sixDice), "Shots: 1000(3)");
}

TEST(RateOfFire, CellPowerAndSuffixes) {
  struct Case {
    int cellType;
    bool paper;
    bool nonrechargeable;
    bool superscience;
    std::int32_t cells;
    const char* line;
  } const cases[] = {
      {0, false, false, false, 100, "Shots: 66(3)"},
      {1, true, false, false, 10, "Shots: 66(3)"},
      {2, true, false, false, 1, "Shots: 66(3)"},
      {3, false, false, false, 1, "Shots: 666(5)"},
      {3, true, false, false, 1, "Shots: 666(6)"},
      {4, true, false, false, 1, "Shots: 6666(12)"},
      {5, false, false, false, 1, "Shots: 66666(5)"},
      {5, true, false, false, 1, "Shots: 66666(24)"},
      {2, false, true, false, 1, "Shots: 133(3)(non-rechargeable)"},
      {2, false, false, true, 1, "Shots: 333(3)(superscience)"},
      {3, false, true, true, 2, "Shots: 13333(5)(non-rechargeable)(superscience)"},
      {-1, false, true, true, 1, "Shots: 0(non-rechargeable)(superscience)"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(0);
    in.CellTypeBox = c.cellType;
    in.PaperBox = c.paper;
    in.NonrechargeBox = c.nonrechargeable;
    in.SuperscienceBox = c.superscience;
    RunValues values = kOneCell;
    values.CellCount = c.cells;
    EXPECT_EQ(ShotsLine(in, values), c.line) << c.cellType;
  }
}

TEST(RateOfFire, Failures) {
  struct Case {
    const char* what;
    const char* weaponTL;
    const char* cellTL;
    RunValues values;
    const char* error;
  } const cases[] = {
      {"weapon TL text", "ten", "10", kOneCell, "'ten' is not a valid integer value"},
      {"cell TL text", "10", "", kOneCell, "'' is not a valid integer value"},
      {"no dice", "10", "10", {.DfValue = 1, .CellCount = 1}, "Floating point division by zero"},
      {"no dice, no factor",
       "13",
       "10",
       {.DfValue = 1, .CellCount = 1},
       "Invalid floating point operation"},
      {"no dice, no cells", "10", "10", {.DfValue = 1}, "Invalid floating point operation"},
      {"count beyond 64 bits",
       "10",
       "10",
       {.DamageDice = 1e-6, .DfValue = 1, .CellCount = 1},
       "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(9);
    in.PlasmaBlaster = true;
    in.TLEdit = c.weaponTL;
    in.CellTL = c.cellTL;
    const Statblock s = RateOfFire(in, c.values);
    EXPECT_EQ(s.lines, (Lines{"RoF: 1", "- Blaster/Shotgun RoF: 1 x 1"})) << c.what;
    EXPECT_EQ(s.error, c.error) << c.what;
  }
}

TEST(RateOfFire, CellTLTextIsReadOnlyForAWeaponTLInABand) {
  DesignInputs in = Beam(0);
  in.TLEdit = "13";
  in.CellTL = "x";
  EXPECT_EQ(ShotsLine(in), "Shots: 0(3)");
}

}  // namespace
}  // namespace ferrovane
