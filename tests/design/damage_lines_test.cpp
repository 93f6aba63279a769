/*
 * Feeds form inputs through RunDesign and compares the damage lines of the resulting statblock
 * with the expected text, character for character, trailing spaces included. Beam fills in the
 * beam index and the dice, and a test then switches on modes such as pulse, diffuse or gravitic
 * focus before the run. The order of the expected lists counts: base damage and its modes, then
 * their hotshots, then the same sequence again under gravitic focus. The failure table compares
 * the whole statblock and its error instead, because a failed run keeps the lines it had already
 * written.
 */
#include <gtest/gtest.h>

#include "design/run_design.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::DamageLines;
using testing::Lines;

constexpr const char* kCell = ". Each shot counts as 2 shots for purposes of draining the cell.";
constexpr const char* kCartridge =
    ". Each shot counts as 2 shots for purposes of draining the cartridge.";
// Carries the damage type as well, because the diffuse and blaster/shotgun lines drop the "(2)"
// and the "ex" of the main plasma gun line: "4d (2) burn ex sur" against "6d burn sur".
constexpr const char* kPlasmaCartridge =
    " burn sur. Each shot counts as 2 shots for purposes of draining the cartridge.";

// The dice are passed as text, as DamEdit holds them, so a test can give "2.5" or "1e19". Fields
// not set here keep their start values, among them TL 10 and focus level 0.
DesignInputs Beam(int beam, const char* damage) {
  DesignInputs in;
  in.BeamTypeBox = beam;
  in.DamEdit = damage;
  return in;
}

// The first part is a std::string by value because `+` cannot join two character pointers.
std::string Cat(std::string a, const char* b) {
  return a + b;
}

// The damage type of every beam, whole, at 3 dice; the strength-of-effect
// beams show their affliction in the place of the dice, with an empty type.
TEST(DamageLines, TheDamageLineOfEveryBeam) {
  // The position in this array is the BeamTypeBox index, so the lines must stay in the order of
  // that choice's items. A surplus line does not compile.
  const char* const lines[kBeamTypeCount] = {
      "Damage: 3d (2) burn",
      "Damage: 3d cr dkb",
      "Damage: 3d (5) burn sur",
      "Damage: 3d burn",
      "Damage: 3d (3) burn",
      "Damage: 3d (5) burn sur",
      "Damage: 3d (inf) cr",
      "Damage: 3d (3) cr ex rad sur",
      "Damage: 3d (10) burn sur",
      "Damage: 3d (2) burn ex sur",
      "Damage: 3d burn",
      "Damage: 3d (10) burn ex",
      "Damage: 3d fat freezing + linked ST 9 Binding",
      "Damage: 3d (3) pi- inc",
      "Damage: HT-3(2) aff + linked 1d-3 burn ",
      "Damage: 3d cor (1 yd)",
      "Damage: HT-3(5) aff ",
      "Damage: HT-3 aff (1 yd; contact agent) ",
      "Damage: Will-3(inf) aff ",
      "Damage: 3d (inf) cor",
      "Damage: 3d cor rad + linked 6d cr dkb nw (reversed knockback)",
  };
  for (int beam = 0; beam < kBeamTypeCount; ++beam) {
    // Only the first line is compared, since many beams also print a hotshot line after it.
    EXPECT_EQ(DamageLines(RunDesign(Beam(beam, "3"))).front(), lines[beam]) << beam;
  }
}

// Ultraviolet halves the plain damage line alone: 6 dice print as 3d, while the pulse stays at 6d.
// Both hotshots start from the full 6 dice and show the same 8d-1 as an X-ray laser of 6 dice.
TEST(DamageLines, UltravioletPulseLaser) {
  DesignInputs in = Beam(0, "6");
  in.Ultraviolet = true;
  in.PulseLaser = true;
  EXPECT_EQ(DamageLines(RunDesign(in)), (Lines{"Damage: 3d (2) burn", "- Pulse Damage: 6d cr ex",
                                               Cat("- Hotshot: 8d-1 (2) burn", kCell),
                                               Cat("- Pulse Hotshot: 8d-1 cr ex", kCell)}));
}

// Focus level 2 divides the dice by 4: 6 / 4 = 1.5, printed as 1d+2. The pulse lines carry "(3)"
// where the beam itself has "(5)", and have no space before it.
TEST(DamageLines, XRayPulseLaserWithFocus) {
  DesignInputs in = Beam(5, "6");
  in.PulseLaser = true;
  in.GraviticFocusEdit = "2";
  EXPECT_EQ(DamageLines(RunDesign(in)),
            (Lines{"Damage: 6d (5) burn sur", "- Pulse Damage: 6d(3) cr ex",
                   Cat("- Hotshot: 8d-1 (5) burn sur", kCell),
                   Cat("- Pulse Hotshot: 8d-1(3) cr ex", kCell),
                   "- Gravitic Focus Damage: 1d+2 (5) burn sur",
                   "- Pulse Gravitic Focus Damage: 1d+2(3) cr ex",
                   Cat("- Gravitic Focus Hotshot: 2d (5) burn sur", kCell),
                   Cat("- Pulse Gravitic Focus Hotshot: 2d(3) cr ex", kCell)}));
}

// From 4 dice, diffuse gives 6d and the blaster divisor of 2 gives 2d; focus level 1 then halves
// each, to 2d, 3d and 1d. The hotshots fit 1.3 times the dice, divided before rounding: 5.2 prints
// as 5d+1, and 5.2 / 2 = 2.6 as 2d+2.
TEST(DamageLines, PlasmaGunWithEveryMode) {
  DesignInputs in = Beam(9, "4");
  in.DiffuseBox = true;
  in.PlasmaBlaster = true;
  in.DFEdit = "2";
  in.GraviticFocusEdit = "1";
  EXPECT_EQ(DamageLines(RunDesign(in)),
            (Lines{"Damage: 4d (2) burn ex sur", "- Diffuse Damage: 6d burn sur",
                   "- Blaster/Shotgun Damage: 2d burn sur",
                   Cat("- Hotshot: 5d+1 (2) burn ex sur", kCartridge),
                   Cat("- Diffuse Hotshot: 8d-1", kPlasmaCartridge),
                   Cat("- Blaster/Shotgun Hotshot: 2d+2", kPlasmaCartridge),
                   "- Gravitic Focus Damage: 2d (2) burn ex sur",
                   "- Diffuse Gravitic Focus Damage: 3d burn sur",
                   "- Blaster/Shotgun Gravitic Focus Damage: 1d burn sur",
                   Cat("- Gravitic Focus Hotshot: 2d+2 (2) burn ex sur", kCartridge),
                   Cat("- Diffuse Gravitic Focus Hotshot: 4d", kPlasmaCartridge),
                   Cat("- Blaster/Shotgun Gravitic Focus Hotshot: 1d+1", kPlasmaCartridge)}));
}

// Halves round to the even number: 2.5 gives HT-2 and 3.5 gives HT-4. The focus level is set to 2
// in each case to show that these beams ignore it.
TEST(DamageLines, StrengthOfEffectBeamsHaveNoHotshotOrFocusLines) {
  struct Case {
    int beam;
    const char* damage;
    const char* line;
  } const cases[] = {
      {14, "3", "Damage: HT-3(2) aff + linked 1d-3 burn "},
      {14, "2.5", "Damage: HT-2(2) aff + linked 1d-3 burn "},
      {14, "3.5", "Damage: HT-4(2) aff + linked 1d-3 burn "},
      {16, "4", "Damage: HT-4(5) aff "},
      {17, "5", "Damage: HT-5 aff (1 yd; contact agent) "},
      {18, "6", "Damage: Will-6(inf) aff "},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(c.beam, c.damage);
    in.GraviticFocusEdit = "2";
    EXPECT_EQ(DamageLines(RunDesign(in)), Lines{c.line}) << c.beam << " " << c.damage;
  }
}

TEST(DamageLines, FreezeRayBinding) {
  EXPECT_EQ(DamageLines(RunDesign(Beam(12, "2.5"))),
            (Lines{"Damage: 2d+2 fat freezing + linked ST 8 Binding",
                   "- Binding: HP 8, DR 2, additional layers increase DR and HP by the same "
                   "amount and increase ST by 3"}));
}

// Focus level 1 halves the main dice, 3 / 2 = 1.5 or 1d+2, but the linked part stays at 6d.
TEST(DamageLines, SingularityBeamLinkedDiceStayUndivided) {
  DesignInputs in = Beam(20, "3");
  in.GraviticFocusEdit = "1";
  EXPECT_EQ(DamageLines(RunDesign(in)),
            (Lines{"Damage: 3d cor rad + linked 6d cr dkb nw (reversed knockback)",
                   "- Gravitic Focus Damage: 1d+2 cor rad + linked 6d cr dkb nw (reversed "
                   "knockback)"}));
}

// Ultraviolet halves the printed dice, so 10 shows as 5d, yet the type is chosen from the 10 and
// is "pi++". The limits include their upper end: 3 is still "pi-", 3.01 is already "pi".
TEST(DamageLines, HighOutputPulseLaserTypeFollowsTheFullDamage) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "(3) pi- inc"},    {"3.01", "(3) pi inc"}, {"6.5", "(3) pi inc"},
      {"9.75", "(3) pi+ inc"}, {"10", "(3) pi++ inc"},
  };
  for (const auto& [damage, type] : cases) {
    DesignInputs in = Beam(13, damage);
    in.Ultraviolet = true;
    const std::string line = DamageLines(RunDesign(in)).at(0);
    EXPECT_TRUE(line.ends_with(type)) << damage << ": " << line;
  }
  DesignInputs in = Beam(13, "10");
  in.Ultraviolet = true;
  EXPECT_EQ(DamageLines(RunDesign(in)).at(0), "Damage: 5d (3) pi++ inc");
}

// Index -1 leaves the damage type empty, so the space after the dice ends the line. A hotshot is
// still printed, with the cell text.
TEST(DamageLines, NoBeamSelected) {
  EXPECT_EQ(DamageLines(RunDesign(Beam(-1, "4"))),
            (Lines{"Damage: 4d ", Cat("- Hotshot: 5d+1 ", kCell)}));
}

// The pulse and focus lines stay; what disappears is the hotshot of each of the four.
TEST(DamageLines, GatlingSuppressesEveryHotshot) {
  DesignInputs in = Beam(0, "4");
  in.GatlingBox = true;
  in.PulseLaser = true;
  in.GraviticFocusEdit = "1";
  EXPECT_EQ(DamageLines(RunDesign(in)), (Lines{"Damage: 4d (2) burn", "- Pulse Damage: 4d cr ex",
                                               "- Gravitic Focus Damage: 2d (2) burn",
                                               "- Pulse Gravitic Focus Damage: 2d cr ex"}));
}

TEST(DamageLines, PulseOnlyForLaserXRayAndGraser) {
  DesignInputs in = Beam(2, "4");
  in.PulseLaser = true;
  for (const std::string& line : DamageLines(RunDesign(in))) {
    EXPECT_EQ(line.find("Pulse"), std::string::npos) << line;
  }
  // The same inputs are reused with PulseLaser still set, so the beam alone decides whether the
  // pulse line appears.
  in.BeamTypeBox = 8;
  EXPECT_EQ(DamageLines(RunDesign(in)).at(1), "- Pulse Damage: 4d(5) cr ex");
}

TEST(DamageLines, FocusLevelTextThatIsNotAWholeNumberMeansNoFocus) {
  for (const char* focus : {"0", "-1", "x", "1.5", ""}) {
    DesignInputs in = Beam(0, "4");
    in.GraviticFocusEdit = focus;
    // The two lines left are the base damage and its hotshot. Such text is taken as level 0 and
    // does not stop the run.
    EXPECT_EQ(DamageLines(RunDesign(in)).size(), 2u) << focus;
  }
}

// `lines` is everything the statblock holds when the run stops, starting with the title line,
// which is " (TL10)" for an empty name.
struct FailureCase {
  const char* what;
  DesignInputs inputs;
  Lines lines;
  const char* error;
};

TEST(DamageLines, Failures) {
  DesignInputs blasterZero = Beam(9, "4");
  blasterZero.DiffuseBox = true;
  blasterZero.PlasmaBlaster = true;
  blasterZero.DFEdit = "0";
  // Copied after the divisor is set to 0, so that only the dice differ: 4 / 0 and 0 / 0 give
  // different messages.
  DesignInputs blasterZeroZero = blasterZero;
  blasterZeroZero.DamEdit = "0";
  DesignInputs focus63 = Beam(0, "4");
  focus63.GraviticFocusEdit = "63";
  DesignInputs focus62 = focus63;
  focus62.GraviticFocusEdit = "62";
  DesignInputs focusHuge = focus63;
  focusHuge.GraviticFocusEdit = "20000";
  // The last line of each case shows how far the run got. A zero blaster divisor stops it after
  // the diffuse line, a focus level that is too high after the unfocused hotshot, and dice of 1e19
  // before any damage line.
  const FailureCase cases[] = {
      {"blaster divisor 0",
       blasterZero,
       {" (TL10)", "Damage: 4d (2) burn ex sur", "- Diffuse Damage: 6d burn sur"},
       "Floating point division by zero"},
      {"blaster 0 / 0",
       blasterZeroZero,
       {" (TL10)", "Damage: 1d-5 (2) burn ex sur", "- Diffuse Damage: 1d-5 burn sur"},
       "Invalid floating point operation"},
      {"focus 63",
       focus63,
       {" (TL10)", "Damage: 4d (2) burn", Cat("- Hotshot: 5d+1 (2) burn", kCell)},
       "Invalid floating point operation"},
      {"focus 20000",
       focusHuge,
       {" (TL10)", "Damage: 4d (2) burn", Cat("- Hotshot: 5d+1 (2) burn", kCell)},
       "Floating point overflow"},
      {"huge dice", Beam(0, "1e19"), {" (TL10)"}, "Invalid floating point operation"},
      {"huge electrolaser", Beam(14, "-1e19"), {" (TL10)"}, "Invalid floating point operation"},
  };
  for (const FailureCase& c : cases) {
    const Statblock s = RunDesign(c.inputs);
    EXPECT_EQ(s.lines, c.lines) << c.what;
    EXPECT_EQ(s.error, c.error) << c.what;
  }
  // Level 62 is the highest that works, one below the failing 63; the tiny quotient prints as
  // 1d-5.
  EXPECT_EQ(DamageLines(RunDesign(focus62)).at(2), "- Gravitic Focus Damage: 1d-5 (2) burn");
}

}  // namespace
}  // namespace ferrovane
