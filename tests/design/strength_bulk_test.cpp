/*
 * Checks the step that writes the ST, PRAV ST, Bulk, Rcl and Malf lines, run on its own with
 * hand-set weights instead of a whole design run. Small helpers build the inputs and the weights,
 * pass both through RunStep and pick out the line of interest. ST comes from one of several
 * formulas, chosen by configuration, recoil and house rules, and the cases use weights at which
 * the expected number can be worked out by hand. The lines are appended in a fixed order, so a
 * failure leaves behind the lines written before it, and the failure cases rely on this.
 */
#include <gtest/gtest.h>

#include "design/choice_items.h"
#include "design/design_steps.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::Lines;
using testing::LineStartingWith;
using testing::RunStep;
using testing::RunValues;

// The index of a choice box with nothing selected. The step accepts it, writing an empty ST line
// and a bulk of 0.
constexpr int kNoConfiguration = -1;

// Beam 0 has recoil 1, so a test that names no beam gets the recoil 1 formulas. Tests that need
// recoil 2 pass 9 or 11.
DesignInputs Weapon(int configuration, int beam = 0) {
  DesignInputs in;
  in.ConfigurationBox = configuration;
  in.BeamTypeBox = beam;
  return in;
}

// Both weights are set directly, so they need not agree with each other or with the design. The
// remaining run values stay 0.
RunValues Loaded(double loaded, double empty = 0) {
  return {.EmptyWeight = empty, .LoadedWeight = loaded};
}

// RunStep catches a RunError and stores its message, so a failing step still returns the lines it
// had appended.
Statblock Strength(const DesignInputs& in, const RunValues& values) {
  return RunStep(AppendStrengthLines, in, values);
}

// The ST line: the first line the step appends.
std::string STLine(const DesignInputs& in, const RunValues& values) {
  // An unexpected stop is reported here as well as through the text. An empty result can mean
  // either no lines at all or the blank ST line of a design without a configuration.
  const Statblock s = Strength(in, values);
  EXPECT_EQ(s.error, std::nullopt);
  return s.lines.empty() ? "" : std::string(s.lines.front());
}

// The minus sign is part of the written text, even for a bulk of 0, so this prefix finds each Bulk
// line.
std::string BulkLine(const DesignInputs& in, const RunValues& values) {
  return LineStartingWith(Strength(in, values), "Bulk -");
}

// For a 2 lb pistol the base is sqrt(2) times about 3.3, or 4.7, hence ST 5. HouseSTBox gives
// (2/10)^0.25 x 10 = 6.7, hence 7, and HouseRuledSTTavok gives sqrt(19 x 2) = 6.2, hence 6. PRAV
// adds a line after ST and leaves ST itself alone.
TEST(Strength, PistolOfTwoPounds) {
  EXPECT_EQ(Strength(Weapon(kPistol), Loaded(2)).lines,
            (Lines{"ST 5", "Bulk -2", "Rcl 1", "Malf 17"}));
  DesignInputs house = Weapon(kPistol);
  house.HouseSTBox = true;
  EXPECT_EQ(STLine(house, Loaded(2)), "ST 7");
  DesignInputs tavok = Weapon(kPistol);
  tavok.HouseRuledSTTavok = true;
  EXPECT_EQ(STLine(tavok, Loaded(2)), "ST 6");
  DesignInputs prav = Weapon(kPistol);
  prav.PRAVBox = true;
  EXPECT_EQ(Strength(prav, Loaded(2)).lines,
            (Lines{"ST 5", "PRAV ST 4", "Bulk -2", "Rcl 1", "Malf 17"}));
}

// The choice runs in this order: HouseRuledSTTavok wins over both others, then recoil 2 wins over
// HouseSTBox, and the base formula is what remains. Disposable brings a plasma gun back to recoil
// 1, so it falls to the base formula: sqrt(12) x 2.2 = 7.6, hence 8.
TEST(Strength, FormulasInTurn) {
  struct Case {
    const char* what;
    int configuration;
    int beam;
    bool disposable;
    bool house;
    bool tavok;
    RunValues values;
    const char* line;
  } const cases[] = {
      {"rifle base: 3 x 2.2", kRifle, 0, false, false, false, Loaded(9), "ST 7†"},
      {"plasma gun rifle: recoil 2", kRifle, 9, false, false, false, Loaded(12), "ST 9†"},
      {"disposable plasma gun rifle", kRifle, 9, true, false, false, Loaded(12), "ST 8†"},
      {"plasma lance beamer: recoil 2", kBeamer, 11, false, false, false, Loaded(12), "ST 13"},
      {"recoil 2 replaces the house rule", kRifle, 9, false, true, false, Loaded(12), "ST 9†"},
      {"staff house rule from the empty weight", kStaff, 0, false, true, false, Loaded(20, 15),
       "ST 11†"},
      {"cannon house rule from the empty weight", kCannon, 0, false, true, false, Loaded(20, 15),
       "ST 11M"},
      {"staff recoil 2 from the loaded weight", kStaff, 9, false, true, false, Loaded(20, 15),
       "ST 14†"},
      {"rifle house rule from the loaded weight", kRifle, 0, false, true, false, Loaded(20, 15),
       "ST 8†"},
      {"smg house rule", kSMG, 0, false, true, false, Loaded(10), "ST 9†"},
      {"smg recoil 2: 10.5 to even", kSMG, 9, false, false, false, Loaded(10), "ST 10†"},
      {"smg base", kSMG, 0, false, false, false, Loaded(4), "ST 4†"},
      {"staff base", kStaff, 0, false, false, false, Loaded(4), "ST 5†"},
      {"beamer tavok: 28 W", kBeamer, 9, false, false, true, Loaded(2), "ST 7"},
      {"rifle tavok: 7.5 W", kRifle, 0, false, false, true, Loaded(10), "ST 9†"},
      {"rifle tavok: 9.7 W", kRifle, 9, false, true, true, Loaded(10), "ST 10†"},
      {"weightless", kPistol, 9, false, true, false, Loaded(0), "ST 0"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Weapon(c.configuration, c.beam);
    in.Disposable = c.disposable;
    in.HouseSTBox = c.house;
    in.HouseRuledSTTavok = c.tavok;
    EXPECT_EQ(STLine(in, c.values), c.line) << c.what;
  }
}

// The constants of every configuration, whole, each formula on its own at
// 1,000 lb loaded (160 lb empty, which only the staff's and the cannon's
// house rule read), and the bulk at 25 lb: a laser, a plasma gun (recoil 2),
// and each with the other house rule.
TEST(Strength, EveryConfigurationsConstantsFormulaByFormula) {
  struct Row {
    int configuration;
    const char* suffix;
    int base, house, recoil2, tavok, tavokRecoil2, bulk;
  } const rows[] = {
      // round(sqrt(W) k), round((H/10)^0.25 h), round((W/10)^0.25 r),
      // round(sqrt(c W + t W Rcl)) at Rcl 1 and 2, bulk round(5 x factor)
      {kBeamer, "", 104, 32, 38, 138, 167, 5}, {kPistol, "", 104, 32, 38, 138, 167, 6},
      {kSMG, "†", 70, 28, 33, 87, 98, 8},      {kStaff, "†", 76, 20, 38, 87, 98, 8},
      {kRifle, "†", 70, 22, 28, 87, 98, 8},    {kCannon, "M", 76, 20, 38, 87, 98, 8},
  };
  // The two weights give far apart results: (160/10)^0.25 is exactly 2, while (1000/10)^0.25 is
  // about 3.16. A staff therefore shows 20 from the empty weight and would show 32 from the loaded
  // one.
  const RunValues heavy = Loaded(1000, 160);
  for (const Row& row : rows) {
    const auto line = [&](int n) { return "ST " + std::to_string(n) + row.suffix; };
    DesignInputs laser = Weapon(row.configuration, kLaser);
    DesignInputs plasma = Weapon(row.configuration, kPlasmaGun);
    EXPECT_EQ(STLine(laser, heavy), line(row.base)) << row.configuration;
    EXPECT_EQ(STLine(plasma, heavy), line(row.recoil2)) << row.configuration;
    // At 25 lb the square root is 5, so a rifle gets 5 x 1.5 = 7.5, which rounds to 8. This is
    // above the rifle's least bulk and below the limit of 10, so the factor itself shows.
    EXPECT_EQ(BulkLine(laser, Loaded(25)), "Bulk -" + std::to_string(row.bulk))
        << row.configuration;
    laser.HouseSTBox = true;
    EXPECT_EQ(STLine(laser, heavy), line(row.house)) << row.configuration;
    // Cleared so that the next checks have one house rule set at a time.
    laser.HouseSTBox = false;
    laser.HouseRuledSTTavok = plasma.HouseRuledSTTavok = true;
    EXPECT_EQ(STLine(laser, heavy), line(row.tavok)) << row.configuration;
    EXPECT_EQ(STLine(plasma, heavy), line(row.tavokRecoil2)) << row.configuration;
  }
}

// Each of the two takes 1 off the rounded ST, as the beamer's 5 becoming 3 shows. A flash hider in
// the same muzzle box takes nothing. There is no lower limit: a 0.1 lb pistol goes from 1 to -1.
TEST(Strength, SmartgripAndCompensatorLowerEveryConfiguration) {
  const std::pair<int, const char*> cases[] = {
      {kBeamer, "ST 3"}, {kPistol, "ST 3"}, {kSMG, "ST 1†"},
      {kStaff, "ST 1†"}, {kRifle, "ST 1†"}, {kCannon, "ST 1M"},
  };
  for (const auto& [configuration, line] : cases) {
    DesignInputs in = Weapon(configuration);
    in.SmartgripBox = true;
    in.MuzzleBox = 1;
    EXPECT_EQ(STLine(in, Loaded(2)), line) << configuration;
  }
  DesignInputs flashHider = Weapon(kPistol);
  flashHider.MuzzleBox = 2;
  EXPECT_EQ(STLine(flashHider, Loaded(2)), "ST 5");
  DesignInputs light = Weapon(kPistol);
  light.SmartgripBox = true;
  light.MuzzleBox = 1;
  EXPECT_EQ(STLine(light, Loaded(0.1)), "ST -1");
}

// The bipod number follows from the ST on the same line, PRAV or not: 7 gives 5 and 17 gives 11,
// both in keeping with two thirds, rounded. The B stands before the dagger.
TEST(Strength, BipodChangesOnlyTheRifleLine) {
  DesignInputs rifle = Weapon(kRifle);
  rifle.BipodBox = true;
  EXPECT_EQ(STLine(rifle, Loaded(9)), "ST 7B† (ST 5 on a bipod)");
  rifle.PRAVBox = true;
  EXPECT_EQ(Strength(rifle, Loaded(100)).lines.at(1), "PRAV ST 17B† (ST 11 on a bipod)");
  for (int configuration : {kBeamer, kSMG, kCannon}) {
    DesignInputs in = Weapon(configuration);
    in.BipodBox = true;
    EXPECT_EQ(STLine(in, Loaded(9)).find("bipod"), std::string::npos) << configuration;
  }
}

// Spells out the three bytes of the dagger, so the check does not depend on how the compiler reads
// the character in the source.
TEST(Strength, DaggerIsUtf8) {
  EXPECT_EQ(STLine(Weapon(kSMG), Loaded(9)), "ST 7\xE2\x80\xA0");
}

TEST(Strength, PravFloorsAtOne) {
  // Pistols whose base ST is 1, 2, 3, 10 and 20.
  const std::pair<double, const char*> cases[] = {
      {0.1, "PRAV ST 1"},  {0.4, "PRAV ST 1"},   {0.8, "PRAV ST 1"},
      {9.2, "PRAV ST 10"}, {36.7, "PRAV ST 16"},
  };
  for (const auto& [weight, line] : cases) {
    DesignInputs in = Weapon(kPistol);
    in.PRAVBox = true;
    EXPECT_EQ(Strength(in, Loaded(weight)).lines.at(1), line) << weight;
  }
}

// Bulk is the rounded sqrt(W) x factor, raised to the configuration's minimum, then 1 more for a
// muzzle weight, then held to 10. A 1 lb cannon shows the order: minimum 6, then 7 with the muzzle
// weight. A 9 lb rifle gives 4.5, which rounds to the even 4.
TEST(Strength, Bulk) {
  struct Case {
    int configuration;
    double loaded;
    bool muzzleWeight;
    const char* line;
  } const cases[] = {
      {kRifle, 9, false, "Bulk -4"},    {kCannon, 1, false, "Bulk -6"},
      {kRifle, 100, false, "Bulk -10"}, {kRifle, 100, true, "Bulk -10"},
      {kRifle, 36, true, "Bulk -10"},   {kRifle, 25, true, "Bulk -9"},
      {kBeamer, 0.1, false, "Bulk -0"}, {kBeamer, 4, false, "Bulk -2"},
      {kPistol, 0.1, false, "Bulk -1"}, {kPistol, 4, true, "Bulk -3"},
      {kSMG, 0.1, false, "Bulk -2"},    {kSMG, 9, false, "Bulk -4"},
      {kStaff, 9, false, "Bulk -4"},    {kStaff, 16, false, "Bulk -6"},
      {kRifle, 1, false, "Bulk -3"},    {kCannon, 1, true, "Bulk -7"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Weapon(c.configuration);
    in.MuzzleWeightBox = c.muzzleWeight;
    EXPECT_EQ(BulkLine(in, Loaded(c.loaded)), c.line) << c.configuration << " " << c.loaded;
  }
}

// Without a configuration no root is taken, so even a negative weight passes. ST counts as 0,
// which the PRAV formula divides by, and the smartgrip makes it -1, which gives the other error.
TEST(Strength, NoConfiguration) {
  DesignInputs in = Weapon(kNoConfiguration);
  EXPECT_EQ(Strength(in, Loaded(50)).lines, (Lines{"", "Bulk -0", "Rcl 1", "Malf 17"}));
  in.MuzzleWeightBox = true;
  in.HouseSTBox = true;
  in.HouseRuledSTTavok = true;
  EXPECT_EQ(BulkLine(in, Loaded(50)), "Bulk -1");
  EXPECT_EQ(Strength(in, Loaded(-1)).error, std::nullopt);
  in.PRAVBox = true;
  const Statblock prav = Strength(in, Loaded(50));
  EXPECT_EQ(prav.lines, Lines{""});
  EXPECT_EQ(prav.error, "Floating point division by zero");
  in.SmartgripBox = true;
  EXPECT_EQ(Strength(in, Loaded(50)).error, "Invalid floating point operation");
}

// Disposable lowers the main Rcl to 1 and keeps the blaster line. PlasmaBlaster adds that line for
// beam 9 but not for beam 11.
TEST(Strength, RecoilLines) {
  struct Case {
    int beam;
    bool blaster;
    bool disposable;
    Lines lines;
  } const cases[] = {
      {9, false, false, {"Rcl 2"}},
      {11, false, false, {"Rcl 2"}},
      {9, true, false, {"Rcl 2", "- Blaster/Shotgun Rcl 1"}},
      {9, true, true, {"Rcl 1", "- Blaster/Shotgun Rcl 1"}},
      {11, true, false, {"Rcl 2"}},
      {10, false, false, {"Rcl 1"}},
  };
  for (const Case& c : cases) {
    DesignInputs in = Weapon(kRifle, c.beam);
    in.PlasmaBlaster = c.blaster;
    in.Disposable = c.disposable;
    EXPECT_EQ(testing::Section(Strength(in, Loaded(12)).lines, "Rcl ", {"Malf"}), c.lines)
        << c.beam;
  }
}

TEST(Strength, Malfunction) {
  struct Case {
    const char* tl;
    int reliable;
    int accurate;
    const char* line;
    std::int32_t value;
  } const cases[] = {
      {"10", 0, 0, "Malf 17", 17},
      {"10", 1, 0, "Malf 18", 18},
      {"10", 2, 0, "Malf Ver.", 19},
      {"10", 3, 0, "Malf 16", 16},
      {"10", 3, 3, "Malf 16", 16},
      {"10", 2, 3, "Malf 18", 18},
      {"12", 0, 0, "Malf 17", 17},
      {"6", 0, 0, "Malf 17", 17},
      {"5", 0, 0, "Malf 16", 16},
      {"4", 1, 0, "Malf 15", 15},
      {"3", 0, 0, "Malf 12", 12},
      {"0", 3, 0, "Malf 11", 11},
      {"13", 0, 0, "Malf 0", 0},
      {"-1", 2, 0, "Malf 2", 2},
      {"13", 0, 3, "Malf Ver. (Crit.)", -1},
  };
  for (const Case& c : cases) {
    DesignInputs in = Weapon(kPistol);
    in.TLEdit = c.tl;
    in.QualityReliable = c.reliable;
    in.QualityAccurate = c.accurate;
    // The run is built here, not through RunStep, because MalfValue has to be read from it after
    // the step.
    Statblock statblock;
    RunContext run(in, '.', statblock);
    run.LoadedWeight = 2;
    AppendStrengthLines(run);
    EXPECT_EQ(statblock.lines.back(), c.line)
        << "TL " << c.tl << ", reliable " << c.reliable << ", accurate " << c.accurate;
    EXPECT_EQ(run.MalfValue, c.value) << c.tl << " " << c.reliable;
  }
}

TEST(Strength, Failures) {
  // TL is first read for the Malf line, so the lines above it survive bad text.
  DesignInputs badTL = Weapon(kRifle, 9);
  badTL.PlasmaBlaster = true;
  badTL.TLEdit = "ten";
  DesignInputs pravZero = Weapon(kPistol);
  pravZero.PRAVBox = true;
  // A 0.1 lb pistol has ST 1, which the smartgrip lowers to 0. The compensator added below takes
  // it to -1.
  pravZero.SmartgripBox = true;
  DesignInputs pravNegative = pravZero;
  pravNegative.MuzzleBox = 1;
  DesignInputs negativeHouse = Weapon(kStaff);
  negativeHouse.HouseSTBox = true;
  DesignInputs negativeTavok = Weapon(kRifle);
  negativeTavok.HouseRuledSTTavok = true;
  struct Case {
    const char* what;
    DesignInputs inputs;
    RunValues values;
    Lines lines;
    const char* error;
  } const cases[] = {
      {"TL text",
       badTL,
       Loaded(12),
       {"ST 9†", "Bulk -5", "Rcl 2", "- Blaster/Shotgun Rcl 1"},
       "'ten' is not a valid integer value"},
      {"PRAV with ST 0", pravZero, Loaded(0.1), {"ST 0"}, "Floating point division by zero"},
      {"PRAV with ST below 0",
       pravNegative,
       Loaded(0.1),
       {"ST -1"},
       "Invalid floating point operation"},
      {"negative loaded weight",
       Weapon(kPistol),
       Loaded(-0.1),
       {},
       "Invalid floating point operation"},
      {"negative empty weight, house rule",
       negativeHouse,
       Loaded(1, -0.1),
       {},
       "Invalid floating point operation"},
      {"negative loaded weight, recoil 2",
       Weapon(kRifle, 9),
       Loaded(-0.1),
       {},
       "Invalid floating point operation"},
      {"negative loaded weight, tavok",
       negativeTavok,
       Loaded(-0.1),
       {},
       "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    const Statblock s = Strength(c.inputs, c.values);
    EXPECT_EQ(s.lines, c.lines) << c.what;
    EXPECT_EQ(s.error, c.error) << c.what;
  }
}

}  // namespace
}  // namespace ferrovane
