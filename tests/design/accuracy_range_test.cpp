/*
 * Checks the accuracy and range part of the statblock, from the base figures and their rounding to
 * the extra lines for diffuse, blaster/shotgun, pulse and gravitic focus fire. Weapon builds the
 * inputs, RunDesign runs a design on them, and the tests compare one line or the whole accuracy
 * and range section of the result; one check calls AppendAccuracyAndRangeLines directly on figures
 * set by hand. Within a test the same inputs are often changed step by step, so a later
 * expectation rests on the fields set before it. Failure tests look at the error and at the lines
 * already written, which stay in the statblock.
 */
#include <gtest/gtest.h>

#include "design/design_steps.h"
#include "design/run_design.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::AccuracyAndRangeLines;
using testing::Lines;
using testing::LineStartingWith;

// Focal array 3 multiplies the range by 1, so a test that leaves it out sees the beam's own
// factor: a laser's 3 dice give 3 x 3 x 40 = 360. Configuration 1 gives the laser a base Acc of 5,
// on which the quality cases below build.
DesignInputs Weapon(int beam, const char* damage, int focalArray = 3) {
  DesignInputs in;
  in.BeamTypeBox = beam;
  in.DamEdit = damage;
  in.FocalArrayBox = focalArray;
  in.ConfigurationBox = 1;
  return in;
}

// Mode lines start with "- ", so this prefix picks the plain range line alone. A run that stopped
// before the line yields empty text, which the failure checks compare against.
std::string RangeLine(const DesignInputs& in) {
  return LineStartingWith(RunDesign(in), "Range: ");
}
std::string AccLine(const DesignInputs& in) {
  return LineStartingWith(RunDesign(in), "Acc: ");
}

// Blue-green doubles the range, ultraviolet triples it, and both together multiply: 360 x 2 x 3 =
// 2160. FTL leaves Max as it is and raises the first figure to it, hence 1080/1080. The flags
// carry over from step to step, so each must be cleared before the next figure is taken alone.
TEST(Range, LaserColoursAndFTL) {
  DesignInputs in = Weapon(kLaser, "3");
  EXPECT_EQ(RangeLine(in), "Range: 360/1080");
  in.BlueGreen = true;
  EXPECT_EQ(RangeLine(in), "Range: 720/2160");
  in.Ultraviolet = true;
  EXPECT_EQ(RangeLine(in), "Range: 2160/6480");
  in.BlueGreen = false;
  EXPECT_EQ(RangeLine(in), "Range: 1080/3240");
  in.Ultraviolet = false;
  in.FTLBox = true;
  EXPECT_EQ(RangeLine(in), "Range: 1080/1080");
}

TEST(Range, ColoursActOnLasersAndHighOutputPulseLasersOnly) {
  for (int beam : {kXRayLaser, kBlaster}) {
    DesignInputs in = Weapon(beam, "1");
    const std::string plain = RangeLine(in);
    in.BlueGreen = in.Ultraviolet = true;
    EXPECT_EQ(RangeLine(in), plain) << beam;
  }
  // 5 x 5 x 0.4 = 10, a figure small enough to stay clear of the rounding to tens, so the doubling
  // to 20 shows exactly.
  DesignInputs in = Weapon(kHighOutputPulseLaser, "5");
  EXPECT_EQ(RangeLine(in), "Range: 10/30");
  in.BlueGreen = true;
  EXPECT_EQ(RangeLine(in), "Range: 20/60");
}

// The first figure is rounded to a whole number, then to tens from 100 up; Max is 3 x that rounded
// figure, rounded the same way. Freeze ray at 15 dice: 135 becomes 140, and Max is 420, not 405.
// At 11 dice 99 stays, while its Max of 297 becomes 300. Halves go to even: 2.5 dice at half range
// give 125, then 120. No focal array (-1) gives 0/0, and negative dice vanish in the square.
TEST(Range, FiguresAndTheirRoundingToTens) {
  struct Case {
    int beam;
    const char* damage;
    int focalArray;
    const char* line;
  } const cases[] = {
      {kLaser, "2.5", 2, "Range: 120/360"},
      {kFreezeRay, "15", 3, "Range: 140/420"},
      {kFreezeRay, "11", 3, "Range: 99/300"},
      {kLaser, "1", 0, "Range: 4/12"},
      {kLaser, "1.58", 3, "Range: 100/300"},
      {kGraser, "1", 1, "Range: 1800/5400"},
      {kXRayLaser, "1", 6, "Range: 16000/48000"},
      {kSonicStunner, "2", 4, "Range: 28/84"},
      {kDisintegrator, "4", 3, "Range: 11/33"},
      {kPlasmaFlamer, "4", 5, "Range: 130/390"},
      {kPlasmaGun, "6", 3, "Range: 300/900"},
      {kPlasmaGun, "0.9", 3, "Range: 45/140"},
      {kPlasmaGun, "3", 0, "Range: 15/45"},
      {kFreezeRay, "10", 4, "Range: 180/540"},
      {kLaser, "3", -1, "Range: 0/0"},
      {kLaser, "-3", 3, "Range: 360/1080"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangeLine(Weapon(c.beam, c.damage, c.focalArray)), c.line)
        << c.beam << " " << c.damage;
  }
}

// The range factors of every beam, whole: 3 dice through a medium focal
// array, 9 x the factor, rounded and then to tens, Max 3 x that; the plasma
// gun 3 x 50, the plasma lance twice the root of 3 with a Max of 10 x, the
// freeze ray 3 x its factor.
TEST(Range, EveryBeamAtThreeDiceByItsFactor) {
  // Indexed by beam number, so the order must follow the beam types. If the count grew without a
  // new row here, the last entry would be a null pointer.
  const char* const lines[kBeamTypeCount] = {
      "Range: 360/1080",      // Laser, 40
      "Range: 99/300",        // Force Beam, 11
      "Range: 290/870",       // Blaster, 32
      "Range: 290/870",       // Neutral Particle Beam, 32
      "Range: 500/1500",      // Rainbow Laser, 56
      "Range: 18000/54000",   // X-Ray Laser, 2000
      "Range: 900/2700",      // Graviton Beam, 100
      "Range: 72/220",        // Pulsar, 8
      "Range: 54000/162000",  // Graser, 6000
      "Range: 150/450",       // Plasma Gun, 50 a die
      "Range: 18/54",         // Plasma Flamer, 2
      "Range: 3/30",          // Plasma Lance
      "Range: 27/81",         // Freeze Ray, 9 a die
      "Range: 4/12",          // High-Output Pulse Laser, 0.4
      "Range: 90/270",        // Electrolaser, 10
      "Range: 18/54",         // Sonic Screamer, 2
      "Range: 32/96",         // Sonic Stunner, 3.5 (31.5 to the even 32)
      "Range: 22/66",         // Neural Disruptor, 2.5 (22.5 to the even 22)
      "Range: 22/66",         // Mind Disruptor, 2.5
      "Range: 6/18",          // Disintegrator, 0.7
      "Range: 90/270",        // Singularity Beam, 10
  };
  for (int beam = 0; beam < kBeamTypeCount; ++beam) {
    DesignInputs in = Weapon(beam, "3");
    in.ConfigurationBox = 4;  // a rifle: the electrolaser's Max is 3 x
    EXPECT_EQ(RangeLine(in), lines[beam]) << beam;
  }
}

// The plasma gun and the plasma lance first form D x D x their factor of 1,
// as every beam does, before their own rule replaces it: the largest damage
// whose square stays a 64-bit integer designs, the next stops the run there.
TEST(Range, PlasmaGunAndLanceFormTheSquareOfTheDiceFirst) {
  // 3037000499 squared is 9223372030926249001, just below the 64-bit limit of 9223372036854775807;
  // one die more gives 9223372037000250000, just above it.
  for (int beam : {kPlasmaGun, kPlasmaLance}) {
    DesignInputs in = Weapon(beam, "3037000499");
    in.ConfigurationBox = 4;
    const Statblock designed = RunDesign(in);
    EXPECT_NE(LineStartingWith(designed, "Range: "), "") << beam;
    in.DamEdit = "3037000500";
    const Statblock stopped = RunDesign(in);
    // The ranges are worked out before the Acc line is written, so a range that fails leaves no
    // Acc line either.
    EXPECT_EQ(LineStartingWith(stopped, "Acc: "), "") << beam;
    EXPECT_EQ(stopped.error.value_or(""), "Invalid floating point operation") << beam;
  }
}

// Twice the root of 4 is 4, and Max is 10 x that. The loop takes in -1, no focal array, which
// brings other beams down to 0/0 but leaves the lance as it is.
TEST(Range, PlasmaLanceIgnoresTheFocalArray) {
  for (int focal = -1; focal < 7; ++focal) {
    EXPECT_EQ(RangeLine(Weapon(kPlasmaLance, "4", focal)), "Range: 4/40") << focal;
  }
}

// For the plasma gun both figures shrink: 6 dice give 36, 72 and 216 (shown as 220) at TL 10, 11
// and 12 instead of 300. The laser keeps its first figure and loses Max alone. Max is 1.15 x up to
// TL 11 and 1.5 x at TL 12, so 360 gives 414, shown as 410, or 540. TL 13 and -1 leave the normal
// ranges, text that is no number acts like TL 0, and the lance is untouched.
TEST(Range, RealisticPlasmaRangeByTL) {
  struct Case {
    int beam;
    const char* damage;
    const char* tl;
    const char* line;
  } const cases[] = {
      {kPlasmaGun, "6", "10", "Range: 36/41"},   {kPlasmaGun, "6", "0", "Range: 36/41"},
      {kPlasmaGun, "6", "11", "Range: 72/83"},   {kPlasmaGun, "6", "12", "Range: 220/330"},
      {kPlasmaGun, "6", "13", "Range: 300/900"}, {kPlasmaGun, "6", "-1", "Range: 300/900"},
      {kPlasmaGun, "6", "abc", "Range: 36/41"},  {kLaser, "3", "10", "Range: 360/410"},
      {kLaser, "3", "12", "Range: 360/540"},     {kLaser, "3", "13", "Range: 360/1080"},
      {kPlasmaLance, "4", "10", "Range: 4/40"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Weapon(c.beam, c.damage);
    in.RealisticPlasmaRange = true;
    in.TLEdit = c.tl;
    EXPECT_EQ(RangeLine(in), c.line) << c.beam << " TL " << c.tl;
  }
}

// Max is twice the first figure for configurations 0 and 1 and for none chosen, three times for 2
// and 4. The first figure stays at 3 x 3 x 10 = 90 throughout.
TEST(Range, ElectrolaserMaxByConfiguration) {
  DesignInputs in = Weapon(kElectrolaser, "3");
  for (int configuration : {-1, 0, 1}) {
    in.ConfigurationBox = configuration;
    EXPECT_EQ(RangeLine(in), "Range: 90/180") << configuration;
  }
  for (int configuration : {2, 4}) {
    in.ConfigurationBox = configuration;
    EXPECT_EQ(RangeLine(in), "Range: 90/270") << configuration;
  }
}

// Acc of every configuration (rows) and beam type (columns), as the rules give
// it: checked once, cell by cell, against the rules' table.
TEST(Accuracy, TheWholeTableByConfigurationAndBeam) {
  // Rows follow the configuration numbers and columns the beam numbers. A row left short would be
  // filled with zeros, which are valid Acc figures, so a new beam type needs its column entered by
  // hand.
  constexpr int kTable[kConfigurationCount][kBeamTypeCount] = {
      {3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 0, 0, 3, 2, 1, 1, 3, 3, 3, 2},
      {5, 6, 6, 6, 6, 5, 5, 6, 6, 4, 3, 1, 2, 5, 4, 3, 3, 6, 6, 6, 4},
      {7, 9, 9, 9, 9, 7, 7, 9, 9, 5, 4, 2, 3, 7, 6, 4, 4, 9, 9, 9, 6},
      {4, 5, 5, 5, 5, 4, 4, 5, 5, 3, 2, 2, 3, 4, 3, 2, 2, 4, 4, 4, 3},
      {10, 12, 12, 12, 12, 10, 10, 12, 12, 8, 6, 4, 4, 10, 8, 6, 6, 12, 12, 12, 8},
      {15, 18, 18, 18, 18, 15, 15, 18, 18, 12, 12, 8, 6, 15, 12, 9, 9, 18, 18, 18, 12},
  };
  for (int configuration = 0; configuration < kConfigurationCount; ++configuration) {
    for (int beam = 0; beam < kBeamTypeCount; ++beam) {
      DesignInputs in = Weapon(beam, "2");
      in.ConfigurationBox = configuration;
      EXPECT_EQ(AccLine(in), "Acc: " + std::to_string(kTable[configuration][beam]))
          << kConfigurationItems[configuration] << " x " << kBeamTypeItems[beam];
    }
  }
}

TEST(Accuracy, NoConfigurationIsZero) {
  DesignInputs in = Weapon(kLaser, "2");
  in.ConfigurationBox = -1;
  EXPECT_EQ(AccLine(in), "Acc: 0");
}

// Fine and very fine accuracy add 1 and 2. Cheap takes off 1, once, even if both qualities are
// cheap: 5 becomes 4, not 3. Very fine accuracy with cheap reliability gives 5 + 2 - 1 = 6. The
// result is held at 0 or above, as the freeze ray's 0 - 1 shows, and the adjustment still applies
// to the 0 of a missing configuration.
TEST(Accuracy, QualityAdjustmentsAndClamp) {
  struct Case {
    int configuration;
    int beam;
    int accurate;
    int reliable;
    const char* line;
  } const cases[] = {
      {1, kLaser, 1, 0, "Acc: 6"},     {1, kLaser, 2, 0, "Acc: 7"},
      {1, kLaser, 3, 0, "Acc: 4"},     {1, kLaser, 0, 3, "Acc: 4"},
      {1, kLaser, 3, 3, "Acc: 4"},     {1, kLaser, 2, 3, "Acc: 6"},
      {0, kFreezeRay, 3, 0, "Acc: 0"}, {0, kPlasmaLance, 1, 0, "Acc: 1"},
      {-1, kLaser, 2, 0, "Acc: 2"},    {1, kLaser, 0, 1, "Acc: 5"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Weapon(c.beam, "2");
    in.ConfigurationBox = c.configuration;
    in.QualityAccurate = c.accurate;
    in.QualityReliable = c.reliable;
    EXPECT_EQ(AccLine(in), c.line) << c.accurate << " " << c.reliable;
  }
}

// The base of 1 less 1 for cheap gives 0, and the blaster line takes off one more. The hold at 0
// belongs to the main line, so the mode line may go below it.
TEST(Accuracy, CheapPlasmaBlasterShowsMinusOne) {
  DesignInputs in = Weapon(kPlasmaGun, "4");
  in.ConfigurationBox = 0;
  in.QualityAccurate = 3;
  in.PlasmaBlaster = true;
  const Lines lines = AccuracyAndRangeLines(RunDesign(in));
  // Stops the test here if a line is missing, since the indexing below would read past the end.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Acc: 0");
  EXPECT_EQ(lines[1], "- Blaster/Shotgun Acc: -1");
}

// A TL10 laser pistol with a medium focal array: 3 dice weigh 1 lb by the
// cube law, 6 dice 8 lb, 6 dice at TL9 with a large array and semi-auto 50 lb.
TEST(Accuracy, HouseRuledPlasmaAccFromTheCubeLawWeight) {
  // The expected figures are 4 x the cube root of the weight, rounded at the end: 1 lb gives 4, 8
  // lb gives 8, and 50 lb gives 4 x 3.68 = 14.7, so 15. Rounding the root first would give 16. TL
  // 13 lies outside the weight rule and ends at 0.
  struct Case {
    const char* damage;
    const char* tl;
    int focalArray;
    int generator;
    const char* line;
  } const cases[] = {
      {"3", "10", 3, 3, "Acc: 4"},
      {"6", "10", 3, 3, "Acc: 8"},
      {"6", "9", 4, 4, "Acc: 15"},
      {"3", "13", 3, 3, "Acc: 0"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Weapon(kLaser, c.damage, c.focalArray);
    in.TLEdit = c.tl;
    in.GeneratorBox = c.generator;
    in.HousePlasmaAcc = true;
    // These four settings must leave the figures alone. If fine accuracy still added its 1, the
    // first case would show 5 instead of 4.
    in.QualityAccurate = 1;
    in.RuggedBox = true;
    in.HeavyCheapBox = true;
    in.ETSBox = true;
    EXPECT_EQ(AccLine(in), c.line) << c.damage << " dice, TL " << c.tl << ", focal array "
                                   << c.focalArray << ", generator " << c.generator;
  }
}

// Cubing keeps the sign, so -3 dice weigh less than nothing and the root fails, though the same
// dice pass the range, which squares them. The last line left is the last damage line, so nothing
// of the accuracy section was written.
TEST(Accuracy, HouseRuledPlasmaAccOfANegativeWeightStopsTheRun) {
  DesignInputs in = Weapon(kLaser, "-3");
  in.HousePlasmaAcc = true;
  const Statblock s = RunDesign(in);
  EXPECT_EQ(s.error, "Invalid floating point operation");
  EXPECT_EQ(s.lines.back(), testing::DamageLines(s).back());
}

// Fixes the order of the lines as well as their figures. Diffuse halves the range, the blaster
// divides it by the root of Df (300 / 3 = 100), and gravitic focus g multiplies each mode by 10 x
// g x g, here 10.
TEST(RangeLines, PlasmaGunModes) {
  DesignInputs in = Weapon(kPlasmaGun, "6");
  in.DiffuseBox = true;
  in.PlasmaBlaster = true;
  in.DFEdit = "9";
  in.GraviticFocusEdit = "1";
  EXPECT_EQ(AccuracyAndRangeLines(RunDesign(in)),
            (Lines{"Acc: 4", "- Blaster/Shotgun Acc: 3", "Range: 300/900",
                   "- Diffuse Range: 150/450", "- Blaster/Shotgun Range: 100/300",
                   "- Gravitic Focus Range: 3000/9000", "- Diffuse Gravitic Focus Range: 1500/4500",
                   "- Blaster/Shotgun Gravitic Focus Range: 1000/3000"}));
}

TEST(RangeLines, DiffuseHalvesTowardZeroAndBlasterRoundsHalfToEven) {
  DesignInputs in = Weapon(kPlasmaGun, "0.9");
  in.DiffuseBox = true;
  EXPECT_EQ(LineStartingWith(RunDesign(in), "- Diffuse Range: "), "- Diffuse Range: 22/70");
  // An odd Max cannot come out of the rounding to tens; the line step alone.
  Statblock out;
  // The step reads its figures from the context and appends to the statblock given to it. With no
  // earlier step run, index 0 is Acc, 1 the range and 2 the diffuse line. Both halves drop their
  // fraction: 22.5 to 22 and 67.5 to 67.
  RunContext run(in, '.', out);
  run.HalfDamageRange = 45;
  run.MaxRange = 135;
  AppendAccuracyAndRangeLines(run);
  EXPECT_EQ(out.lines.at(2), "- Diffuse Range: 22/67");
  in = Weapon(kPlasmaGun, "6");
  in.PlasmaBlaster = true;
  in.DFEdit = "4";
  EXPECT_EQ(LineStartingWith(RunDesign(in), "- Blaster/Shotgun Range: "),
            "- Blaster/Shotgun Range: 150/450");
  in = Weapon(kPlasmaGun, "0.5");
  // Half a die gives 25 and a Max of 75, rounded to 80. Divided by the root of 100 these are 2.5
  // and 8, and 2.5 goes to the even 2.
  in.PlasmaBlaster = true;
  in.DFEdit = "100";
  EXPECT_EQ(LineStartingWith(RunDesign(in), "- Blaster/Shotgun Range: "),
            "- Blaster/Shotgun Range: 2/8");
}

// Focus 2 multiplies by 10 x 2 x 2 = 40, so 4/12 becomes 160/480; focus 3 multiplies by 90. A
// pulse laser adds a diffuse line at twice the range, and its gravitic focus line builds on that
// doubled figure.
TEST(RangeLines, PulseLaserAndGraviticFocus) {
  DesignInputs in = Weapon(kLaser, "1", 0);
  in.GraviticFocusEdit = "2";
  EXPECT_EQ(AccuracyAndRangeLines(RunDesign(in)),
            (Lines{"Acc: 5", "Range: 4/12", "- Gravitic Focus Range: 160/480"}));
  in.PulseLaser = true;
  EXPECT_EQ(AccuracyAndRangeLines(RunDesign(in)),
            (Lines{"Acc: 5", "Range: 4/12", "- Diffuse Range: 8/24",
                   "- Gravitic Focus Range: 160/480", "- Pulse Gravitic Focus Range: 320/960"}));
  in.GraviticFocusEdit = "3";
  EXPECT_EQ(LineStartingWith(RunDesign(in), "- Gravitic Focus Range: "),
            "- Gravitic Focus Range: 360/1080");
  // A focus of zero, below zero or no number writes no gravitic focus lines here and does not stop
  // this step. The cost step is stricter with the same field and fails on text that is no integer.
  for (const char* focus : {"0", "-1", "x"}) {
    in.GraviticFocusEdit = focus;
    EXPECT_EQ(AccuracyAndRangeLines(RunDesign(in)),
              (Lines{"Acc: 5", "Range: 4/12", "- Diffuse Range: 8/24"}))
        << focus;
  }
}

// With the three mode flags set, a blaster still shows just its two plain lines. The X-ray laser
// and the graser take the pulse flag and gain the diffuse line, the third and last one.
TEST(RangeLines, ModeLinesBelongToTheirBeams) {
  DesignInputs in = Weapon(kBlaster, "1");
  in.DiffuseBox = in.PlasmaBlaster = in.PulseLaser = true;
  EXPECT_EQ(AccuracyAndRangeLines(RunDesign(in)), (Lines{"Acc: 6", "Range: 32/96"}));
  for (int beam : {kXRayLaser, kGraser}) {
    in.BeamTypeBox = beam;
    const Lines lines = AccuracyAndRangeLines(RunDesign(in));
    ASSERT_EQ(lines.size(), 3u) << beam;
    EXPECT_TRUE(lines[2].starts_with("- Diffuse Range: ")) << beam;
  }
}

// A million dice: the figures still fit 32 bits, their gravitic focus
// products need 64.
TEST(RangeLines, GraviticFocusProductsAre64Bit) {
  // 50 a die gives 50000000, within 32 bits. Focus 10 multiplies it by 10 x 10 x 10 = 1000, and
  // 50000000000 is far past the 32-bit limit of about 2.1 billion.
  DesignInputs in = Weapon(kPlasmaGun, "1000000");
  in.GraviticFocusEdit = "10";
  EXPECT_EQ(AccuracyAndRangeLines(RunDesign(in)),
            (Lines{"Acc: 4", "Range: 50000000/150000000",
                   "- Gravitic Focus Range: 50000000000/150000000000"}));
}

// The first two cases fail while the ranges are formed, on the root of -1 and on 1e10 squared, so
// the section is empty. The third fails at the root of Df -4, after four lines are out, and these
// stay.
TEST(RangeLines, FailuresStopTheRunWhereTheyArise) {
  struct Case {
    const char* name;
    DesignInputs in;
    const char* error;
    Lines lines;
  };
  DesignInputs lance = Weapon(kPlasmaLance, "-1");
  DesignInputs blaster = Weapon(kPlasmaGun, "6");
  blaster.DiffuseBox = blaster.PlasmaBlaster = true;
  blaster.DFEdit = "-4";
  const Case cases[] = {
      {"lance with negative dice", lance, "Invalid floating point operation", {}},
      {"range beyond 64 bits", Weapon(kLaser, "1e10"), "Invalid floating point operation", {}},
      {"blaster with negative Df",
       blaster,
       "Invalid floating point operation",
       {"Acc: 4", "- Blaster/Shotgun Acc: 3", "Range: 300/900", "- Diffuse Range: 150/450"}},
  };
  for (const Case& c : cases) {
    const Statblock s = RunDesign(c.in);
    EXPECT_EQ(s.error, c.error) << c.name;
    EXPECT_EQ(AccuracyAndRangeLines(s), c.lines) << c.name;
    EXPECT_FALSE(s.lines.empty()) << c.name;
    // The weight comes after the ranges, so its absence shows that the run went no further, while
    // the check above shows that the lines before the failure were kept.
    EXPECT_EQ(LineStartingWith(s, "Weight: "), "") << c.name;
  }
}

}  // namespace
}  // namespace ferrovane
