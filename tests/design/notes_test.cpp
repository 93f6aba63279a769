/*
 * Runs the notes step of a weapon design by itself and compares the lines it appends, in order,
 * with literal texts. NotesRun holds the form inputs and the two computed values handed to the
 * step; a test fills it in, then asks for the whole Statblock or just its lines. Many tests start
 * from WithoutFeatures and a tech level of 8, which together leave no notes, so a line that
 * appears comes from the input under test. Tables of cases cover beam types, tech levels and
 * choice items, including numbers outside their lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "design/design_steps.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::Lines;

// The notes of a run that reached the notes step with these values.
struct NotesRun {
  // Tests fill this struct by position, as in NotesRun{in, 19}, so the order of the three members
  // matters. The default malf of 17 brings no Malf Ver. explanation.
  DesignInputs in;
  std::int32_t malf = 17;
  double dice = 4;

  Statblock Run() const {
    return testing::RunStep(AppendNotes, in, {.DamageDice = dice, .MalfValue = malf});
  }
  // Drops the error text, so a test of a failing run calls Run() instead.
  Lines Notes() const { return Run().lines.ToVector(); }
};

// The start-up form with every feature box cleared.
DesignInputs WithoutFeatures() {
  // The palm print and cable options stay set, since they write nothing while their parent box is
  // off. A test that turns HUDLinkBox back on must therefore clear HUDCable or expect the cable
  // line. The tech level also keeps its start value, which is high enough for the internal cell
  // note; setting TLEdit to 8 removes that line.
  DesignInputs in;
  in.HUDLinkBox = false;
  in.MultispectralLaserSightBox = false;
  in.RecognitionGripBox = false;
  in.DiagnosticComputerBox = false;
  in.IronSightsBox = false;
  return in;
}

bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Expected at a malfunction number of 19. The text for 20 differs in its label and in asking for a
// critical failure where this one asks for a failure.
constexpr const char* kMalfVer =
    "Malf Ver. means that the weapon is very reliable: on an unmodified roll of 18, roll against "
    "unmodified weapon skill to verify the critical failure, with only a failure meaning a "
    "malfunction occurs. Otherwise, it is just a miss.";
constexpr const char* kMalfVerCrit =
    "Malf Ver. (Crit.) means that the weapon is very reliable: on an unmodified roll of 18, roll "
    "against unmodified weapon skill to verify the critical failure, with only a critical failure "
    "meaning a malfunction occurs. Otherwise, it is just a miss.";

TEST(Notes, StartUpFeatureBoxesInOrder) {
  EXPECT_EQ(NotesRun{}.Notes(),
            (Lines{"Internal B Cell (ZQ19)", "HUD Link (TL9) (ZQ149)", "- Cable connection",
                   "Multispectral Laser Sight (TL9) (ZQ149)", "Recognition Grip (TL9) (ZQ150)",
                   "- Requires palm print", "Diagnostic Computer (TL9) (ZQ151)", "Iron Sights"}));
}

TEST(Notes, MalfVerExplanations) {
  const std::pair<std::int32_t, Lines> cases[] = {
      {18, {}}, {19, {kMalfVer}}, {20, {kMalfVerCrit}}, {-1, {}}, {0, {}},
  };
  for (const auto& [malf, notes] : cases) {
    NotesRun run{WithoutFeatures(), malf};
    run.in.TLEdit = "8";
    EXPECT_EQ(run.Notes(), notes) << malf;
  }
}

TEST(Notes, InternalCellFromTL9Up) {
  // The note starts at 9: below that nothing is written, even with the paper box set. The case "
  // 13" shows that a leading blank in the field is accepted.
  const struct {
    const char* tl;
    bool paper;
    Lines notes;
  } cases[] = {
      {"8", false, {}},
      {"-3", true, {}},
      {"9", false, {"Internal B Cell (ZQ19)"}},
      {"9", true, {"Internal B Paper Cell (W#3-12, p. 12)"}},
      {" 13", false, {"Internal B Cell (ZQ19)"}},
  };
  for (const auto& c : cases) {
    NotesRun run{WithoutFeatures()};
    run.in.TLEdit = c.tl;
    run.in.PaperBox = c.paper;
    EXPECT_EQ(run.Notes(), c.notes) << c.tl << " paper " << c.paper;
  }
}

TEST(Notes, TLThatIsNotAnIntegerStopsAtTheCellNote) {
  NotesRun run{WithoutFeatures(), 19};
  run.in.TLEdit = "ten";
  // Run() is needed here for the error text. The Malf Ver. line comes before the tech level is
  // parsed, so it is already in the statblock when "ten" fails and ends the step.
  const Statblock s = run.Run();
  EXPECT_EQ(s.lines, Lines{kMalfVer});
  EXPECT_EQ(s.error, "'ten' is not a valid integer value");
}

TEST(Notes, DisruptorSettingsOnlyUnderTheirBeam) {
  DesignInputs in = WithoutFeatures();
  in.TLEdit = "8";
  // The ten settings stay on while the beam type changes below, so what is left out depends on the
  // beam alone. A Death Beam line appears in both lists, with a different reference in each.
  in.Agony = in.NeuralDeath = in.Ecstasy = in.NeuralStun = in.Paralysis = in.Seizure = true;
  in.Hypnogogic = in.DeathBeam = in.Insanity = in.PsionicNeutralizer = true;
  in.BeamTypeBox = kNeuralDisruptor;
  EXPECT_EQ(NotesRun{in}.Notes(),
            (Lines{"Neural Disruptor Settings:", " - Agony (ZQ122)", " - Death Beam (ZQ122)",
                   " - Ecstasy (ZQ122)", " - Neural Stun (ZQ122)", " - Paralysis (ZQ122)",
                   " - Seizure (ZQ122)"}));
  in.BeamTypeBox = kMindDisruptor;
  EXPECT_EQ(NotesRun{in}.Notes(), (Lines{"Mind Disruptor Settings:", " - Hypnogogic Beam (ZQ132)",
                                         " - Death Beam (ZQ132)", " - Insanity Beam (ZQ132)",
                                         " - Psionic Neutralizer (ZQ132)"}));
  in.BeamTypeBox = kLaser;
  EXPECT_EQ(NotesRun{in}.Notes(), Lines{});
  in = WithoutFeatures();
  in.TLEdit = "8";
  in.BeamTypeBox = kNeuralDisruptor;
  // The heading depends on the beam type alone, so it appears even with no setting chosen.
  EXPECT_EQ(NotesRun{in}.Notes(), Lines{"Neural Disruptor Settings:"});
}

struct BackblastCase {
  int beam;
  const char* tl;
  double dice;
  const char* line;
};

TEST(Notes, BackblastOfADisposableWeapon) {
  // The cone length is half the damage dice, and the damage is the dice times a factor for the
  // beam and tech level. A laser at TL 10 with 6 dice gives 3 yards and 6 x 0.08 = 0.48, which is
  // 1d-3. A plasma lance at TL 12 with 30 dice gives 15 yards and 30 x 0.05 = 1.5, which is 1d+2.
  // With -3 dice the length is -1.5, rounded to -2.
  const BackblastCase cases[] = {
      {kLaser, "10", 6,
       "Backblast (front and rear), 60 degree cone out to 3 yards dealing 1d-3 cr"},
      {kPlasmaGun, "10", 10,
       "Backblast (rear only), 60 degree cone out to 5 yards dealing 1d-2 cr"},
      // 8 x 0.07 as doubles lies just above 0.56.
      {kPlasmaGun, "10", 8, "Backblast (rear only), 60 degree cone out to 4 yards dealing 1d-2 cr"},
      {kPlasmaFlamer, "11", 20,
       "Backblast (rear only), 60 degree cone out to 10 yards dealing 1d cr"},
      {kPlasmaLance, "12", 30,
       "Backblast (rear only), 60 degree cone out to 15 yards dealing 1d+2 cr"},
      // Halves of the cone length round to even.
      {kLaser, "9", 5, "Backblast (front and rear), 60 degree cone out to 2 yards dealing 1d-3 cr"},
      {kLaser, "9", 7, "Backblast (front and rear), 60 degree cone out to 4 yards dealing 1d-2 cr"},
      {kFreezeRay, "12", 25,
       "Backblast (front and rear), 60 degree cone out to 12 yards dealing 2d cr"},
      {kSingularityBeam, "12", 20,
       "Backblast (front and rear), 60 degree cone out to 10 yards dealing 4d cr"},
      {kSonicScreamer, "9", 10,
       "Backblast (front and rear), 60 degree cone out to 5 yards dealing 2d+1 cr"},
      {kNeutralParticleBeam, "11", 10,
       "Backblast (front and rear), 60 degree cone out to 5 yards dealing 2d+1 cr"},
      // Outside TL 0 to 12 the factor is 0, except for the beams whose factor
      // does not depend on the tech level.
      {kLaser, "13", 8,
       "Backblast (front and rear), 60 degree cone out to 4 yards dealing 1d-5 cr"},
      {kPlasmaGun, "-1", 8, "Backblast (rear only), 60 degree cone out to 4 yards dealing 1d-5 cr"},
      {kGraser, "13", 8, "Backblast (front and rear), 60 degree cone out to 4 yards dealing 2d cr"},
      {kMindDisruptor, "-4", 12,
       "Backblast (front and rear), 60 degree cone out to 6 yards dealing 3d cr"},
      {kDisintegrator, "99", 4,
       "Backblast (front and rear), 60 degree cone out to 2 yards dealing 1d cr"},
      {21, "10", 8, "Backblast (front and rear), 60 degree cone out to 4 yards dealing 1d-5 cr"},
      {-5, "10", -3, "Backblast (front and rear), 60 degree cone out to -2 yards dealing 1d-5 cr"},
  };
  for (const BackblastCase& c : cases) {
    NotesRun run{WithoutFeatures(), 17, c.dice};
    run.in.Disposable = true;
    run.in.BeamTypeBox = c.beam;
    run.in.TLEdit = c.tl;
    const Lines notes = run.Notes();
    // Must end the test here, because size() - 2 is unsigned and would wrap around for a shorter
    // list. The two lines are read from the end, since a tech level of 9 or more puts the internal
    // cell note in front.
    ASSERT_GE(notes.size(), 2u) << c.beam;
    EXPECT_EQ(notes[notes.size() - 2], "Disposable (single use).") << c.beam << " TL " << c.tl;
    EXPECT_EQ(notes.back(), c.line) << c.beam << " TL " << c.tl << " dice " << c.dice;
  }
}

// The backblast factor of every beam type at every tech level of its table:
// 1000 dice show the factor to the thousandth. The factors were checked once,
// cell by cell, against the rules' table of backblast by beam type and TL.
TEST(Notes, BackblastFactorsTheWholeTable) {
  // Rows follow the beam type numbers, since beam indexes this table and kBeamTypeItems alike. The
  // four columns stand for TL 0 to 9, 10, 11 and 12; the first is tested at both of its ends.
  constexpr double kFactors[kBeamTypeCount][4] = {
      {0.1, 0.08, 0.08, 0.08},  {0.1, 0.1, 0.08, 0.08},   {0.23, 0.23, 0.18, 0.18},
      {0.3, 0.3, 0.23, 0.23},   {0.15, 0.15, 0.15, 0.1},  {0.15, 0.15, 0.15, 0.1},
      {0.3, 0.3, 0.3, 0.25},    {0.15, 0.15, 0.15, 0.1},  {0.25, 0.25, 0.25, 0.25},
      {0.07, 0.07, 0.05, 0.05}, {0.07, 0.07, 0.05, 0.05}, {0.07, 0.07, 0.05, 0.05},
      {0.1, 0.08, 0.08, 0.08},  {0.1, 0.08, 0.08, 0.08},  {0.1, 0.08, 0.08, 0.08},
      {0.23, 0.18, 0.18, 0.18}, {0.1, 0.1, 0.08, 0.08},   {0.15, 0.15, 0.15, 0.1},
      {0.25, 0.25, 0.25, 0.25}, {0.25, 0.25, 0.25, 0.25}, {0.25, 0.25, 0.25, 0.2},
  };
  struct Column {
    const char* tl;
    int column;
  } const columns[] = {{"0", 0}, {"9", 0}, {"10", 1}, {"11", 2}, {"12", 3}};
  for (int beam = 0; beam < kBeamTypeCount; ++beam) {
    for (const Column& c : columns) {
      NotesRun run{WithoutFeatures(), 17, 1000};
      run.in.Disposable = true;
      run.in.BeamTypeBox = beam;
      run.in.TLEdit = c.tl;
      const Lines notes = run.Notes();
      const auto line = std::ranges::find_if(
          notes, [](const std::string& note) { return note.starts_with("Backblast"); });
      // Must come before the dereference below, which is invalid on end().
      ASSERT_NE(line, notes.end()) << kBeamTypeItems[beam] << " TL " << c.tl;
      // Rounds because a decimal factor times 1000 need not be a whole number as a double; 0.23
      // becomes 230d.
      const std::string dice = std::to_string(std::lround(kFactors[beam][c.column] * 1000)) + "d";
      // Compares from the yards onward, leaving out the front or rear wording and the cone length,
      // which the cases of the previous test check.
      EXPECT_EQ(line->substr(line->find(" yards")), " yards dealing " + dice + " cr")
          << kBeamTypeItems[beam] << " TL " << c.tl;
    }
  }
}

TEST(Notes, BeamSettings) {
  // The lambdas capture nothing, so they convert to the plain function pointer set. Some flags
  // depend on others or on the beam: NoNonPulse writes nothing without PulseLaser, and OmniBlaster
  // brings the Omni-Blaster line on a blaster but the Kinetic Stun line on a force beam. Beam -1
  // matches no type, so its three lines are notes that need no particular beam.
  const struct {
    int beam;
    void (*set)(DesignInputs&);
    Lines notes;
  } cases[] = {
      {kPlasmaGun,
       [](DesignInputs& in) { in.PlasmaNoNormal = true; },
       {"Cannot fire normally focused plasma bolts."}},
      {kPlasmaLance, [](DesignInputs& in) { in.PlasmaNoNormal = true; }, {}},
      {kLaser, [](DesignInputs& in) { in.PulseLaser = true; }, {"Pulse Laser Setting (ZQ118)"}},
      {kXRayLaser,
       [](DesignInputs& in) { in.PulseLaser = in.NoNonPulse = true; },
       {"Pulse Laser Setting (ZQ118) - cannot fire non-pulse shots"}},
      {kGraser, [](DesignInputs& in) { in.PulseLaser = true; }, {"Pulse Laser Setting (ZQ118)"}},
      {kBlaster, [](DesignInputs& in) { in.PulseLaser = in.NoNonPulse = true; }, {}},
      {kLaser, [](DesignInputs& in) { in.NoNonPulse = true; }, {}},
      {kBlaster, [](DesignInputs& in) { in.OmniBlaster = true; }, {"Omni-Blaster (ZQ124)"}},
      {kNeutralParticleBeam,
       [](DesignInputs& in) { in.OmniBlaster = true; },
       {"Omni-Blaster (ZQ124)"}},
      {kForceBeam,
       [](DesignInputs& in) { in.OmniBlaster = true; },
       {"Kinetic Stun Setting (TL10^) (ZQ128)"}},
      {kForceBeam,
       [](DesignInputs& in) { in.NoKineticStun = true; },
       {"No Kinetic Stun Setting (TL10^) (ZQ128)"}},
      {kLaser,
       [](DesignInputs& in) { in.DazzleMode = in.BlindingMode = true; },
       {"Dazzle Mode (ZQ113)", "Blinding Mode (ZQ114)"}},
      {kHighOutputPulseLaser, [](DesignInputs& in) { in.DazzleMode = in.BlindingMode = true; }, {}},
      {-1,
       [](DesignInputs& in) { in.GatlingBox = in.FieldJacketedBox = in.FTLBox = true; },
       {"Cannot fire hotshots, but cannot overheat.", "Field-Jacketed (TL10^) (ZQ133)",
        "FTL (TL11^) (ZQ133)"}},
  };
  for (const auto& c : cases) {
    NotesRun run{WithoutFeatures()};
    run.in.TLEdit = "8";
    run.in.BeamTypeBox = c.beam;
    c.set(run.in);
    EXPECT_EQ(run.Notes(), c.notes)
        << "beam " << c.beam << ", notes " << ::testing::PrintToString(c.notes);
  }
}

TEST(Notes, HUDLinkSubLinesAtTL11) {
  NotesRun run{WithoutFeatures()};
  run.in.TLEdit = "11";
  run.in.HUDLinkBox = true;
  run.in.DataChip = run.in.GreenEyes = run.in.HUDCable = run.in.MicroRadio = true;
  run.in.SecureEncryption = run.in.TinyComputer = true;
  run.in.TargetingSoftware = 2;
  // The computer's complexity goes with the tech level, 6 at TL 11, whereas the software's own
  // figure goes with its item: item 2 is +2 and Complexity 4. Leading blanks show the nesting
  // under the tiny computer.
  EXPECT_EQ(run.Notes(),
            (Lines{"Internal B Cell (ZQ19)", "HUD Link (TL9) (ZQ149)",
                   "- Datachip (TL9) (ZQ51) for \"muzzle\" footage",
                   "- \"Green eyes\" backglow in non-enclosed helmets", "- Cable connection",
                   "- Wireless connection via a micro radio communicator (TL9) (ZQ44)",
                   "- Secure Encryption (ZQ47)", "- Integral tiny computer (ZQ22)",
                   " - Complexity 6", "  - Runs Targeting Software (ZQ149) (+2; Complexity 4)"}));
}

TEST(Notes, TinyComputerComplexityByTL) {
  // TL 0 and 9 both give Complexity 3, then 10 gives 5 and 12 gives 7. At -1 and 13 the complexity
  // line is missing, but the software line after it still appears.
  const std::pair<const char*, Lines> cases[] = {
      {"0", {" - Complexity 3"}},
      {"9", {" - Complexity 3"}},
      {"10", {" - Complexity 5"}},
      {"12", {" - Complexity 7"}},
      {"-1", {}},
      {"13", {}},
  };
  for (const auto& [tl, complexity] : cases) {
    NotesRun run{WithoutFeatures()};
    run.in.TLEdit = tl;
    run.in.HUDLinkBox = run.in.TinyComputer = true;
    run.in.HUDCable = false;
    run.in.TargetingSoftware = 1;
    Lines notes = run.Notes();
    // From TL 9 up the cell note comes first and is removed, so that one expected list serves the
    // cases on both sides of 9. front() needs the check for an empty list.
    if (!notes.empty() && notes.front().starts_with("Internal")) notes.erase(notes.begin());
    Lines want{"HUD Link (TL9) (ZQ149)", "- Integral tiny computer (ZQ22)"};
    want.insert(want.end(), complexity.begin(), complexity.end());
    want.push_back("  - Runs Targeting Software (ZQ149) (+1; Complexity 3)");
    EXPECT_EQ(notes, want) << tl;
  }
}

TEST(Notes, SubLinesNeedTheirParentBox) {
  // Tests two levels of nesting. With the parent boxes off, the sub-options write nothing. Then
  // the HUD link is on but its tiny computer is off, so the targeting software chosen under that
  // computer still writes nothing.
  DesignInputs in = WithoutFeatures();
  in.TLEdit = "8";
  in.DataChip = in.GreenEyes = in.HUDCable = in.MicroRadio = in.SecureEncryption = true;
  in.TinyComputer = true;
  in.TargetingSoftware = 2;
  in.RGPalm = in.RGVoice = in.RGGlove = in.RGGPS = in.RGIFF = true;
  in.AntiTamper = true;
  EXPECT_EQ(NotesRun{in}.Notes(), Lines{});
  in.HUDLinkBox = true;
  in.TinyComputer = false;
  in.HUDCable = false;
  EXPECT_EQ(NotesRun{in}.Notes(),
            (Lines{"HUD Link (TL9) (ZQ149)", "- Datachip (TL9) (ZQ51) for \"muzzle\" footage",
                   "- \"Green eyes\" backglow in non-enclosed helmets",
                   "- Wireless connection via a micro radio communicator (TL9) (ZQ44)",
                   "- Secure Encryption (ZQ47)"}));
}

TEST(Notes, EveryFeatureBoxInOrder) {
  // Starts from the start-up form, not WithoutFeatures, so boxes set by default, such as the HUD
  // link and the palm print, are already on and are not named below. Each of the three choice
  // lists holds one item at a time, so other items are tested in ChoiceNotesByItem.
  DesignInputs in;
  in.TLEdit = "8";
  in.RGVoice = in.RGGlove = in.RGGPS = in.RGIFF = in.AntiTamper = true;
  in.CTSBox = in.ETSBox = in.TransponderRingBox = in.SDATBox = in.DTagBox = in.IFFBox = true;
  in.AccRailU = in.AccRailO = in.AccRailS = in.AccRailT = true;
  in.GravCompBox = in.SmartgripBox = in.MuzzleWeightBox = true;
  in.FoldingStockBox = in.DisguisedBox = in.RuggedBox = true;
  in.CamouflageBox = 4;
  in.MuzzleBox = 2;
  in.StylingBox = 3;
  EXPECT_EQ(
      NotesRun{in}.Notes(),
      (Lines{"HUD Link (TL9) (ZQ149)",
             "- Cable connection",
             "Multispectral Laser Sight (TL9) (ZQ149)",
             "Compact Targeting Scope (TL9) (ZQ149)",
             "Enhanced Targeting Scope (TL9) (ZQ149)",
             "Transponder Ring (TL9) (ZQ150)",
             "Recognition Grip (TL9) (ZQ150)",
             "- Requires palm print",
             "- Requires voice print",
             "- Works through gloves",
             "- Requires GPS input or HUD link to work",
             "- Requires IFF interrogator to work",
             "Self-Destruct Anti-Theft (TL10^) (ZQ150)",
             "Diagnostic Computer (TL9) (ZQ151)",
             "- Prevents maintenance unless performed by a certified armorer of the manufacturing "
             "company",
             "D-Tag (TL9) (ZQ151)",
             "IFF Interrogator (TL9) (ZQ151)",
             "Iron Sights",
             "Accessory Rail (Under barrel) (TL9) (ZQ150)",
             "Accessory Rail (Over barrel) (TL9) (ZQ150)",
             "Accessory Rail (Side of stock) (TL9) (ZQ150)",
             "Accessory Rail (Top of stock) (TL9) (ZQ150)",
             "Gravitic Compensator (TL11^) (ZQ152)",
             "Smartgrip (TL10) (ZQ152)",
             "Muzzle Weight (TL7) (VM76)",
             "Multispectral Chameleon Surface (TL10) (ZQ99)",
             "Flash Hider (TL6) (VM76)",
             "Folding Stock (TL7) (KR160)",
             "Disguised (ZQ15)",
             "Rugged (ZQ15)",
             "Styling (+3): Grants a +3 bonus to reaction rolls from collectors and potential "
             "buyers, and to Merchant skill rolls made as Influence rolls (p. N359)."}));
}

TEST(Notes, ChoiceNotesByItem) {
  const struct {
    // A pointer to member lets one table drive three different int fields; in.*c.choice below
    // writes the one the case names.
    int DesignInputs::*choice;
    int item;
    const char* note;  // nullptr: no note
  } cases[] = {
      {&DesignInputs::CamouflageBox, 0, nullptr},
      {&DesignInputs::CamouflageBox, 1, "Weapon Camouflage (TL6) (VM76)"},
      {&DesignInputs::CamouflageBox, 2, "Programmable Camouflage (TL9) (ZQ99)"},
      {&DesignInputs::CamouflageBox, 3, "Thermo-Optic Chameleon Surface (TL9) (ZQ98)"},
      {&DesignInputs::CamouflageBox, 5, "Dynamic Multispectral Chameleon Surface (TL11) (ZQ99)"},
      {&DesignInputs::CamouflageBox, 6, "Ultimate Chameleon Surface (TL12) (ZQ99)"},
      {&DesignInputs::CamouflageBox, 7, nullptr},
      {&DesignInputs::MuzzleBox, 1, "Compensator (TL6) (VM76))"},
      {&DesignInputs::MuzzleBox, 3, "Muzzle Poer (TL7) (VM76)"},
      {&DesignInputs::MuzzleBox, 4, "Zero-G Compensator (TL9) (W55-7)"},
      {&DesignInputs::MuzzleBox, -5, nullptr},
      {&DesignInputs::StylingBox, 1,
       "Styling (+1): Grants a +1 bonus to reaction rolls from collectors and potential buyers, "
       "and to Merchant skill rolls made as Influence rolls (p. N359)."},
      {&DesignInputs::StylingBox, 2,
       "Styling (+2): Grants a +2 bonus to reaction rolls from collectors and potential buyers, "
       "and to Merchant skill rolls made as Influence rolls (p. N359)."},
      {&DesignInputs::StylingBox, 99, nullptr},
  };
  for (const auto& c : cases) {
    NotesRun run{WithoutFeatures()};
    run.in.TLEdit = "8";
    run.in.*c.choice = c.item;
    const Lines notes = run.Notes();
    // Item 0 of the camouflage list and numbers outside the lists, such as 7, -5 and 99, expect no
    // line. The null check comes first because a std::string cannot be built from a null pointer.
    EXPECT_EQ(notes, c.note ? Lines{c.note} : Lines{})
        << "item " << c.item << ": " << (c.note ? c.note : "no note");
  }
}

TEST(Notes, TargetingSoftwareOutsideItsItemsWritesNothing) {
  for (int item : {-1, 0, 3, 21}) {
    NotesRun run{WithoutFeatures()};
    run.in.TLEdit = "8";
    run.in.HUDLinkBox = run.in.TinyComputer = true;
    run.in.HUDCable = false;
    run.in.TargetingSoftware = item;
    EXPECT_FALSE(Contains(run.Notes(), "  - Runs Targeting Software (ZQ149) (+1; Complexity 3)"));
    // Three lines remain: the HUD link, the tiny computer and its complexity. The count also rules
    // out a software line with another text, which the check above would miss.
    EXPECT_EQ(run.Notes().size(), 3u) << item;
  }
}

}  // namespace
}  // namespace ferrovane
