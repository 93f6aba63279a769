/*
 * Checks how a weapon's empty weight is built, in two steps that must run in order. The first
 * computes a base weight from the dice, beam, TL, focal array and generator; the second scales it,
 * adds the accessories and rounds to hundredths. Most tests call both steps directly and compare
 * exact doubles, with inputs chosen to leave one factor or one accessory visible. The last tests
 * make full runs instead: there the base weight comes after the damage lines and before the Acc
 * line, while the finishing step comes after the Range line, so the last line written tells which
 * step stopped the run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "design/design_steps.h"
#include "design/run_design.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::Lines;

// A TL10 laser pistol, medium focal array, single shot: 3 dice weigh 1 lb by
// the cube law, so the base weight shows each factor on its own.
DesignInputs LaserPistol() {
  DesignInputs in;
  in.BeamTypeBox = kLaser;
  in.ConfigurationBox = 1;
  in.FocalArrayBox = 3;
  // The laser's divisor is 3, so the cube law gives (3/3)^3 = 1.
  in.DamEdit = "3";
  return in;
}

// No cube-law weight (TL outside the table) and no iron sights: only the
// internal cell and what the test adds.
DesignInputs AccessoriesOnly() {
  DesignInputs in = LaserPistol();
  in.TLEdit = "13";
  // Iron sights are fitted by default, so they have to be switched off to leave the internal cell
  // alone.
  in.IronSightsBox = false;
  return in;
}

// The base is taken between the two steps, before rugged, heavy or compensator changes; the other
// two are read at the end.
struct Weights {
  double base = 0;
  double accessory = 0;
  double empty = 0;
};

// Both halves of the weight step over the dice of DamEdit; with `base` given,
// the cube-law weight is replaced by it before the finishing steps.
Weights Weigh(const DesignInputs& in, std::optional<double> base = std::nullopt) {
  Statblock out;
  RunContext run(in, '.', out);
  // The damage step is not run here, so its dice are filled in from the text.
  run.DamageDice = run.Real(in.DamEdit);
  ComputeBaseWeight(run);
  Weights weights;
  weights.base = run.BaseWeight;
  // Done after the base has been saved, so Weights::base still reports the cube-law result while
  // the finishing step works from the given one.
  if (base) run.BaseWeight = *base;
  FinishEmptyWeight(run);
  weights.accessory = run.AccessoryWeight;
  weights.empty = run.EmptyWeight;
  return weights;
}

// The 0.25 is the internal cell's 0.05 plus 0.2 for iron sights on a pistol.
TEST(WeaponWeight, LaserPistolWithIronSights) {
  const Weights w = Weigh(LaserPistol());
  EXPECT_EQ(w.base, 1.0);
  EXPECT_EQ(w.accessory, 0.25);
  EXPECT_EQ(w.empty, 1.25);
}

TEST(WeaponWeight, CubeLawTimesFocalGeneratorAndTL) {
  DesignInputs in = LaserPistol();
  in.DamEdit = "6";
  in.TLEdit = "9";
  in.FocalArrayBox = 4;
  in.GeneratorBox = 4;
  // (6/3)^3 = 8, times 4 for TL 9, 1.25 for the focal array and 1.25 for the generator, makes 50.
  // SuperBox leaves an eighth of it, and negative dice keep their sign through the cube.
  EXPECT_EQ(Weigh(in).base, 50.0);
  in.SuperBox = true;
  EXPECT_EQ(Weigh(in).base, 50.0 / 8);
  in.DamEdit = "-6";
  EXPECT_EQ(Weigh(in).base, -50.0 / 8);
}

// With the dice equal to the beam's divisor the cube is 1 and the base weight
// is the TL factor alone: the divisor and the TL factor of every beam type at
// every tech level from 0 to 12, and none at -1 and 13. In the rows, one letter a tech level:
// A 32, B 4, C 1, D 0.5, E 0.25, F 0.125.
TEST(WeaponWeight, DivisorAndTLFactorOfEveryBeamAtEveryTL) {
  struct Case {
    const char* divisor;
    std::string_view factorsByTL;
  } const cases[kBeamTypeCount] = {
      {"3", "AAAAAAAAABCDE"},    {"4", "AAAAAAAAABCDE"},    {"3", "AAAAAAAAAABCD"},
      {"3", "AAAAAAAAAABCD"},    {"3", "AAAAAAAAAABCD"},    {"3", "AAAAAAAAAABCD"},
      {"1.5", "AAAAAAAAAABCD"},  {"6", "AAAAAAAAAAABC"},    {"3", "AAAAAAAAAAABC"},
      {"6", "AAAAAAAAABCDE"},    {"3", "AAAAAAAABCDEE"},    {"6", "AAAAAAAAABCDE"},
      {"2", "AAAAAAAABCDEF"},    {"5", "AAAAAAAAABCDE"},    {"3.1", "AAAAAAAABCDEF"},
      {"2.75", "AAAAAAAAABCDE"}, {"2.75", "AAAAAAAAABCDE"}, {"2.75", "AAAAAAAAAABCD"},
      {"2.75", "AAAAAAAAAAABC"}, {"32", "AAAAAAAAAAABC"},   {"2.5", "AAAAAAAAAABCD"},
  };
  constexpr double kFactorOfLetter[] = {32, 4, 1, 0.5, 0.25, 0.125};
  for (int beam = 0; beam < kBeamTypeCount; ++beam) {
    const Case& c = cases[beam];
    DesignInputs in = LaserPistol();
    in.BeamTypeBox = beam;
    in.DamEdit = c.divisor;
    // Below 0 and above 12 no TL has a factor: the table's rows end at 12.
    for (int tl = -1; tl <= 13; ++tl) {
      in.TLEdit = std::to_string(tl);
      const bool listed = tl >= 0 && tl <= 12;
      // The range check has to come first: -1 and 13 would index outside the 13 letters.
      EXPECT_EQ(Weigh(in).base, listed ? kFactorOfLetter[c.factorsByTL[tl] - 'A'] : 0)
          << kBeamTypeItems[beam] << " TL " << tl;
    }
  }
}

// With no base weight only the 0.25 of cell and sights is left. Text that is no number does not
// stop this step but counts as TL 0, whose laser factor is 32.
TEST(WeaponWeight, TLOutsideTheTableWeighsNothingAndBadTextIsTLZero) {
  DesignInputs in = LaserPistol();
  for (const char* tl : {"13", "-1"}) {
    in.TLEdit = tl;
    const Weights w = Weigh(in);
    EXPECT_EQ(w.base, 0) << tl;
    EXPECT_EQ(w.empty, 0.25) << tl;
  }
  in.TLEdit = "abc";
  EXPECT_EQ(Weigh(in).base, 32);
}

TEST(WeaponWeight, FocalArrayFactors) {
  const double factors[] = {0.25, 0.5, 0.8, 1.0, 1.25, 1.6, 2.0};
  DesignInputs in = LaserPistol();
  for (int focal = 0; focal < 7; ++focal) {
    in.FocalArrayBox = focal;
    EXPECT_EQ(Weigh(in).base, factors[focal]) << focal;
  }
  // With no focal array selected the factor is 0, which wipes out the whole base weight.
  in.FocalArrayBox = -1;
  EXPECT_EQ(Weigh(in).base, 0);
}

TEST(WeaponWeight, GeneratorFactorsAndTheirOverrides) {
  struct Case {
    int beam;
    int generator;
    bool houseRoF;
    const char* rof;
    bool gatling;
    bool disposable;
    double factor;
  } const cases[] = {
      {kLaser, 0, false, "1", false, false, 0.5},
      {kLaser, 1, false, "1", false, false, 0.6},
      {kLaser, 2, false, "1", false, false, 0.7},
      {kLaser, 3, false, "1", false, false, 1.0},
      {kLaser, 4, false, "1", false, false, 1.25},
      {kLaser, 5, false, "1", false, false, 1.25},
      {kLaser, 6, false, "1", false, false, 2.0},
      {kLaser, -1, false, "1", false, false, 0},
      {kLaser, 4, true, "20", false, false, 2.0},
      {kLaser, 3, true, "10", false, false, 1.25},
      {kLaser, 6, true, "0", false, false, 1.0},
      {kLaser, 2, true, "20", false, false, 0.7},
      {kLaser, 2, true, "x", false, false, 0.7},
      {kLaser, -1, true, "x", false, false, 0},
      {kLaser, 0, false, "1", true, false, 2.0},
      {kLaser, 4, true, "20", true, false, 2.0},
      {kPlasmaLance, 6, false, "1", false, false, 1.0},
      {kPlasmaLance, 6, false, "1", true, false, 1.0},
      {kPlasmaFlamer, 3, true, "20", true, false, 1.0},
      {kPlasmaFlamer, 2, false, "1", true, false, 2.0},
      {kPlasmaLance, 6, true, "20", true, true, 0.1},
      {kLaser, 1, false, "1", false, true, 0.1},
  };
  for (const Case& c : cases) {
    DesignInputs in = LaserPistol();
    in.BeamTypeBox = c.beam;
    // Dice at the beam's divisor and the TL whose factor is 1.
    in.DamEdit = c.beam == kPlasmaLance ? "6" : "3";
    in.TLEdit = c.beam == kPlasmaFlamer ? "9" : "10";
    in.GeneratorBox = c.generator;
    in.HouseRoF = c.houseRoF;
    in.RoFEdit = c.rof;
    in.GatlingBox = c.gatling;
    in.Disposable = c.disposable;
    EXPECT_EQ(Weigh(in).base, c.factor) << c.beam << " generator " << c.generator;
  }
}

// Each expected weight includes the 0.05 of the internal cell, so four rails at 0.2 each show as
// 0.85. The muzzle port adds nothing. A negative extra weight is subtracted with no lower limit,
// and unreadable text counts as 0.
TEST(WeaponWeight, EachAccessoryAddsItsWeight) {
  struct Case {
    const char* name;
    void (*fit)(DesignInputs&);
    double empty;
  } const cases[] = {
      {"internal cell", [](DesignInputs&) {}, 0.05},
      {"paper internal cell, rounded half to even", [](DesignInputs& in) { in.PaperBox = true; },
       0},
      {"iron sights, beamer",
       [](DesignInputs& in) {
         in.IronSightsBox = true;
         in.ConfigurationBox = 0;
       },
       0.15},
      {"iron sights, pistol", [](DesignInputs& in) { in.IronSightsBox = true; }, 0.25},
      {"iron sights, no configuration",
       [](DesignInputs& in) {
         in.IronSightsBox = true;
         in.ConfigurationBox = -1;
       },
       0.25},
      {"four rails",
       [](DesignInputs& in) { in.AccRailS = in.AccRailT = in.AccRailU = in.AccRailO = true; },
       0.85},
      {"compact scope", [](DesignInputs& in) { in.CTSBox = true; }, 0.55},
      {"enhanced scope", [](DesignInputs& in) { in.ETSBox = true; }, 2.05},
      {"data chip", [](DesignInputs& in) { in.DataChip = true; }, 0.06},
      {"tiny computer", [](DesignInputs& in) { in.TinyComputer = true; }, 0.1},
      {"bipod", [](DesignInputs& in) { in.BipodBox = true; }, 0.55},
      {"weapon camouflage", [](DesignInputs& in) { in.CamouflageBox = 1; }, 0.05},
      {"programmable camouflage", [](DesignInputs& in) { in.CamouflageBox = 2; }, 0.55},
      {"thermo-optic surface", [](DesignInputs& in) { in.CamouflageBox = 3; }, 1.05},
      {"ultimate surface", [](DesignInputs& in) { in.CamouflageBox = 6; }, 1.05},
      {"muzzle weight", [](DesignInputs& in) { in.MuzzleWeightBox = true; }, 0.3},
      {"compensator, SMG",
       [](DesignInputs& in) {
         in.MuzzleBox = 1;
         in.ConfigurationBox = 2;
       },
       0.15},
      {"compensator, staff",
       [](DesignInputs& in) {
         in.MuzzleBox = 1;
         in.ConfigurationBox = 3;
       },
       0.3},
      {"compensator, no configuration",
       [](DesignInputs& in) {
         in.MuzzleBox = 1;
         in.ConfigurationBox = -1;
       },
       0.3},
      {"flash hider", [](DesignInputs& in) { in.MuzzleBox = 2; }, 0.15},
      {"muzzle port", [](DesignInputs& in) { in.MuzzleBox = 3; }, 0.05},
      {"zero-g compensator", [](DesignInputs& in) { in.MuzzleBox = 4; }, 0.55},
      {"folding stock", [](DesignInputs& in) { in.FoldingStockBox = true; }, 0.55},
      {"extra weight", [](DesignInputs& in) { in.ArbWeight = "1.5"; }, 1.55},
      {"negative extra weight", [](DesignInputs& in) { in.ArbWeight = "-1"; }, -0.95},
      {"bad extra weight", [](DesignInputs& in) { in.ArbWeight = "abc"; }, 0.05},
  };
  for (const Case& c : cases) {
    // Fresh inputs for each case keep one accessory from carrying over into the next.
    DesignInputs in = AccessoriesOnly();
    c.fit(in);
    EXPECT_EQ(Weigh(in).empty, c.empty) << c.name;
  }
}

TEST(WeaponWeight, ExtraWeightReadsTheCallersDecimalSeparator) {
  DesignInputs in = AccessoriesOnly();
  in.ArbWeight = "1,5";
  Statblock out;
  // Weigh reads numbers with a point, so this test builds its own run with a comma.
  RunContext run(in, ',', out);
  ComputeBaseWeight(run);
  FinishEmptyWeight(run);
  EXPECT_EQ(run.EmptyWeight, 1.55);
}

// The hundredths are rounded from the stored hundredfold sum.
TEST(WeaponWeight, PaperCellAndDataChipRoundThroughTheStoredSum) {
  DesignInputs in = AccessoriesOnly();
  in.PaperBox = true;
  in.DataChip = true;
  // The paper cell weighs 0.005 and the chip 0.01: 0.015 makes 1.5 hundredths, which rounds to the
  // even 2.
  EXPECT_EQ(Weigh(in).empty, 0.02);
  in.TLEdit = "10";
  // On paper 1.015 lb is 101.5 hundredths and would round to the even 102. The stored product lies
  // just below the half, so it gives 101. With base 2 the same accessories make 201.5, which gives
  // 202.
  EXPECT_EQ(Weigh(in).empty, 1.01);
  in.GeneratorBox = 6;
  EXPECT_EQ(Weigh(in).empty, 2.02);
  in.DataChip = false;
  for (double base : {1.0, 2.0, 3.0}) EXPECT_EQ(Weigh(in, base).empty, base) << base;
}

TEST(WeaponWeight, GraviticCompensatorAddsATenthInWholePounds) {
  DesignInputs in = AccessoriesOnly();
  // Cancels the internal cell's 0.05, so the result shows the base weight and its scaling alone.
  in.ArbWeight = "-0.05";
  in.GravCompBox = true;
  // The tenth is cut to whole pounds toward zero: 1.99 becomes 1, 0.999 becomes 0 and -2.5 becomes
  // -2.
  EXPECT_EQ(Weigh(in, 19.9).empty, 20.9);
  EXPECT_EQ(Weigh(in, 9.99).empty, 9.99);
  EXPECT_EQ(Weigh(in, -25.0).empty, -27.0);
  in.HeavyCheapBox = true;
  // Heavy doubles the 20 lb but not the compensator's 2 lb: 20 x 2 + 2 = 42. Rugged likewise gives
  // 20 x 1.2 + 2 = 26.
  EXPECT_EQ(Weigh(in, 20.0).empty, 42.0);
  in.HeavyCheapBox = false;
  in.RuggedBox = true;
  EXPECT_EQ(Weigh(in, 20.0).empty, 26.0);
}

// Rugged multiplies by 1.2 and heavy by 2, so both together make 2.4: 10 lb becomes 24. The small
// base shows that nothing is rounded to whole pounds: 0.125 x 2.4 = 0.3.
TEST(WeaponWeight, RuggedThenHeavyCheapScaleTheBaseWeight) {
  DesignInputs in = AccessoriesOnly();
  in.ArbWeight = "-0.05";
  in.RuggedBox = true;
  EXPECT_EQ(Weigh(in, 10.0).empty, 12.0);
  in.HeavyCheapBox = true;
  EXPECT_EQ(Weigh(in, 10.0).empty, 24.0);
  EXPECT_EQ(Weigh(in, 0.125).empty, 0.3);
}

// No beam type means a divisor of 0. Dividing 3 dice by it is a division by zero, while 0 dice
// over 0 is an invalid operation, so the two inputs stop with different messages.
TEST(WeaponWeight, NoBeamTypeStopsTheRunAfterTheDamageLines) {
  DesignInputs in = LaserPistol();
  in.BeamTypeBox = -1;
  Statblock s = RunDesign(in);
  EXPECT_EQ(s.error, "Floating point division by zero");
  EXPECT_EQ(s.lines.back(), testing::DamageLines(s).back());
  EXPECT_EQ(testing::LineStartingWith(s, "Acc: "), "");
  in.DamEdit = "0";
  s = RunDesign(in);
  EXPECT_EQ(s.error, "Invalid floating point operation");
  EXPECT_EQ(testing::LineStartingWith(s, "Acc: "), "");
}

// With HouseRoF set, the base weight step reads RoFEdit as a whole number for the generator
// factor. Unlike bad TL text in that step, bad text here stops the run.
TEST(WeaponWeight, BadRoFTextStopsTheRunBeforeTheAccLine) {
  DesignInputs in = LaserPistol();
  in.HouseRoF = true;
  in.RoFEdit = "2x";
  const Statblock s = RunDesign(in);
  EXPECT_EQ(s.error, "'2x' is not a valid integer value");
  EXPECT_EQ(s.lines.back(), testing::DamageLines(s).back());
}

// 2e7 dice weigh about 3e20 lb: a tenth of it, or the hundredths, do not fit
// a 64-bit integer. The Acc and Range lines are already written.
TEST(WeaponWeight, WeightBeyondAWholeNumberStopsTheRunBeforeTheWeightLine) {
  DesignInputs in = LaserPistol();
  in.DamEdit = "2e7";
  // Without the compensator the hundredths overflow, at about 3e22. With it the tenth, about 3e19,
  // is already above the 64-bit limit of about 9.2e18. Both are met in the finishing step, so the
  // last line is the same.
  for (bool compensator : {false, true}) {
    in.GravCompBox = compensator;
    const Statblock s = RunDesign(in);
    EXPECT_EQ(s.error, "Invalid floating point operation") << compensator;
    EXPECT_TRUE(s.lines.back().starts_with("Range: ")) << compensator;
  }
}

}  // namespace
}  // namespace ferrovane
