// The notes after the separator line: the Malf Ver. explanations, the
// internal cell, the disruptor settings, the disposable weapon's backblast,
// the beam settings and one note for each chosen feature, some with
// indented sub-lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

#include "design/design_steps.h"
#include "design/dice_to_text.h"

namespace ferrovane {

namespace {

using In = DesignInputs;

// A check box that must be set, or must be clear.
struct FlagTest {
  bool In::*flag = nullptr;
  bool set = true;
};

// When a note is written: every test it names holds. A test left at its
// default holds for every run.
struct NoteTest {
  std::uint32_t beams = 0;  // one bit a beam type; 0 for every beam
  std::array<FlagTest, 2> flags{};
  int In::*choice = nullptr;
  int item = 0;
  bool testsTL = false;
  std::int32_t lowTL = 0;
  std::int32_t highTL = 0;
  std::int32_t lowMalf = std::numeric_limits<std::int32_t>::min();
  std::int32_t highMalf = std::numeric_limits<std::int32_t>::max();

  constexpr NoteTest And(bool In::*flag, bool set = true) const {
    NoteTest t = *this;
    t.flags[t.flags[0].flag == nullptr ? 0 : 1] = {flag, set};
    return t;
  }
  constexpr NoteTest AndClear(bool In::*flag) const { return And(flag, false); }
};

constexpr NoteTest Always() {
  return {};
}

constexpr NoteTest Checked(bool In::*flag) {
  return Always().And(flag);
}

constexpr NoteTest Chosen(int In::*choice, int item) {
  NoteTest t;
  t.choice = choice;
  t.item = item;
  return t;
}

constexpr NoteTest ForBeams(std::initializer_list<int> beams) {
  NoteTest t;
  for (int beam : beams) t.beams |= std::uint32_t{1} << beam;
  return t;
}

constexpr NoteTest TLFromTo(std::int32_t low, std::int32_t high) {
  NoteTest t;
  t.testsTL = true;
  t.lowTL = low;
  t.highTL = high;
  return t;
}

constexpr NoteTest MalfFromTo(std::int32_t low, std::int32_t high) {
  NoteTest t;
  t.lowMalf = low;
  t.highMalf = high;
  return t;
}

constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
constexpr NoteTest kPulseBeams = ForBeams({kLaser, kXRayLaser, kGraser});

// Backblast damage as a fraction of the dice, by tech level: 0 to 9, 10, 11
// and 12 (nearest doubles). Some beams use one factor at every tech level.
struct BackblastFactors {
  std::array<double, 4> byTL;
  bool anyTL;
};

constexpr BackblastFactors kBackblastFactors[kBeamTypeCount] = {
    {{0.1, 0.08, 0.08, 0.08}, false},   // Laser
    {{0.1, 0.1, 0.08, 0.08}, false},    // Force Beam
    {{0.23, 0.23, 0.18, 0.18}, false},  // Blaster
    {{0.3, 0.3, 0.23, 0.23}, false},    // Neutral Particle Beam
    {{0.15, 0.15, 0.15, 0.1}, false},   // Rainbow Laser
    {{0.15, 0.15, 0.15, 0.1}, false},   // X-Ray Laser
    {{0.3, 0.3, 0.3, 0.25}, false},     // Graviton Beam
    {{0.15, 0.15, 0.15, 0.1}, false},   // Pulsar
    {{0.25, 0.25, 0.25, 0.25}, true},   // Graser
    {{0.07, 0.07, 0.05, 0.05}, false},  // Plasma Gun
    {{0.07, 0.07, 0.05, 0.05}, false},  // Plasma Flamer
    {{0.07, 0.07, 0.05, 0.05}, false},  // Plasma Lance
    {{0.1, 0.08, 0.08, 0.08}, false},   // Freeze Ray
    {{0.1, 0.08, 0.08, 0.08}, false},   // High-Output Pulse Laser
    {{0.1, 0.08, 0.08, 0.08}, false},   // Electrolaser
    {{0.23, 0.18, 0.18, 0.18}, false},  // Sonic Screamer
    {{0.1, 0.1, 0.08, 0.08}, false},    // Sonic Stunner
    {{0.15, 0.15, 0.15, 0.1}, false},   // Neural Disruptor
    {{0.25, 0.25, 0.25, 0.25}, true},   // Mind Disruptor
    {{0.25, 0.25, 0.25, 0.25}, true},   // Disintegrator
    {{0.25, 0.25, 0.25, 0.2}, false},   // Singularity Beam
};

// The tech level's column of the factor table, -1 outside 0 to 12.
int BackblastColumn(std::int32_t tl) {
  if (tl < 0 || tl > 12) return -1;
  return tl <= 9 ? 0 : tl - 9;
}

double BackblastFactor(const RunContext& run) {
  const int beam = run.Beam();
  if (beam < 0 || beam >= kBeamTypeCount) return 0;
  const BackblastFactors& factors = kBackblastFactors[beam];
  if (factors.anyTL) return factors.byTL[0];
  const int column = BackblastColumn(run.TLOr(0));
  return column < 0 ? 0 : factors.byTL[column];
}

void AppendBackblastLine(RunContext& run) {
  const Ext dice = run.DamageDice;
  const std::string_view cone = run.BeamIs({kPlasmaGun, kPlasmaFlamer, kPlasmaLance})
                                    ? "Backblast (rear only), 60 degree cone out to "
                                    : "Backblast (front and rear), 60 degree cone out to ";
  const std::int64_t yards = Round(dice / 2);
  const DiceValue damage = DiceOf(Store(dice * BackblastFactor(run)));
  run.AppendNote(cone, yards, " yards dealing ", damage, " cr");
}

// How far a row of the notes is nested: a nested row stands under the
// nearest row before it that is one step less nested.
enum NoteDepth : int { kOnItsOwn, kNested, kNestedTwice };

// One row of the notes: written when its test holds and, for a nested row,
// when the row it stands under was written.
struct Note {
  NoteDepth depth;
  NoteTest test;
  std::string_view text;
  void (*append)(RunContext&) = nullptr;  // writes the line in place of the text
};

constexpr Note kNotes[] = {
    {kOnItsOwn, MalfFromTo(19, 19),
     "Malf Ver. means that the weapon is very reliable: on an unmodified roll of 18, roll against "
     "unmodified weapon skill to verify the critical failure, with only a failure meaning a "
     "malfunction occurs. Otherwise, it is just a miss."},
    {kOnItsOwn, MalfFromTo(20, kNoLimit),
     "Malf Ver. (Crit.) means that the weapon is very reliable: on an unmodified roll of 18, roll "
     "against unmodified weapon skill to verify the critical failure, with only a critical failure "
     "meaning a malfunction occurs. Otherwise, it is just a miss."},
    {kOnItsOwn, TLFromTo(9, kNoLimit).And(&In::PaperBox), "Internal B Paper Cell (W#3-12, p. 12)"},
    {kOnItsOwn, TLFromTo(9, kNoLimit).AndClear(&In::PaperBox), "Internal B Cell (ZQ19)"},
    {kOnItsOwn, ForBeams({kNeuralDisruptor}), "Neural Disruptor Settings:"},
    {kNested, Checked(&In::Agony), " - Agony (ZQ122)"},
    {kNested, Checked(&In::NeuralDeath), " - Death Beam (ZQ122)"},
    {kNested, Checked(&In::Ecstasy), " - Ecstasy (ZQ122)"},
    {kNested, Checked(&In::NeuralStun), " - Neural Stun (ZQ122)"},
    {kNested, Checked(&In::Paralysis), " - Paralysis (ZQ122)"},
    {kNested, Checked(&In::Seizure), " - Seizure (ZQ122)"},
    {kOnItsOwn, ForBeams({kMindDisruptor}), "Mind Disruptor Settings:"},
    {kNested, Checked(&In::Hypnogogic), " - Hypnogogic Beam (ZQ132)"},
    {kNested, Checked(&In::DeathBeam), " - Death Beam (ZQ132)"},
    {kNested, Checked(&In::Insanity), " - Insanity Beam (ZQ132)"},
    {kNested, Checked(&In::PsionicNeutralizer), " - Psionic Neutralizer (ZQ132)"},
    {kOnItsOwn, Checked(&In::Disposable), "Disposable (single use)."},
    {kNested, Always(), "", AppendBackblastLine},
    {kOnItsOwn, Checked(&In::GatlingBox), "Cannot fire hotshots, but cannot overheat."},
    {kOnItsOwn, ForBeams({kPlasmaGun}).And(&In::PlasmaNoNormal),
     "Cannot fire normally focused plasma bolts."},
    {kOnItsOwn, kPulseBeams.And(&In::PulseLaser).AndClear(&In::NoNonPulse),
     "Pulse Laser Setting (ZQ118)"},
    {kOnItsOwn, kPulseBeams.And(&In::PulseLaser).And(&In::NoNonPulse),
     "Pulse Laser Setting (ZQ118) - cannot fire non-pulse shots"},
    {kOnItsOwn, ForBeams({kBlaster, kNeutralParticleBeam}).And(&In::OmniBlaster),
     "Omni-Blaster (ZQ124)"},
    {kOnItsOwn, ForBeams({kForceBeam}).AndClear(&In::NoKineticStun),
     "Kinetic Stun Setting (TL10^) (ZQ128)"},
    {kOnItsOwn, ForBeams({kForceBeam}).And(&In::NoKineticStun),
     "No Kinetic Stun Setting (TL10^) (ZQ128)"},
    {kOnItsOwn, ForBeams({kLaser}).And(&In::DazzleMode), "Dazzle Mode (ZQ113)"},
    {kOnItsOwn, ForBeams({kLaser}).And(&In::BlindingMode), "Blinding Mode (ZQ114)"},
    {kOnItsOwn, Checked(&In::FieldJacketedBox), "Field-Jacketed (TL10^) (ZQ133)"},
    {kOnItsOwn, Checked(&In::FTLBox), "FTL (TL11^) (ZQ133)"},
    {kOnItsOwn, Checked(&In::HUDLinkBox), "HUD Link (TL9) (ZQ149)"},
    {kNested, Checked(&In::DataChip), "- Datachip (TL9) (ZQ51) for \"muzzle\" footage"},
    {kNested, Checked(&In::GreenEyes), "- \"Green eyes\" backglow in non-enclosed helmets"},
    {kNested, Checked(&In::HUDCable), "- Cable connection"},
    {kNested, Checked(&In::MicroRadio),
     "- Wireless connection via a micro radio communicator (TL9) (ZQ44)"},
    {kNested, Checked(&In::SecureEncryption), "- Secure Encryption (ZQ47)"},
    {kNested, Checked(&In::TinyComputer), "- Integral tiny computer (ZQ22)"},
    {kNestedTwice, TLFromTo(0, 9), " - Complexity 3"},
    {kNestedTwice, TLFromTo(10, 10), " - Complexity 5"},
    {kNestedTwice, TLFromTo(11, 11), " - Complexity 6"},
    {kNestedTwice, TLFromTo(12, 12), " - Complexity 7"},
    {kNestedTwice, Chosen(&In::TargetingSoftware, 1),
     "  - Runs Targeting Software (ZQ149) (+1; Complexity 3)"},
    {kNestedTwice, Chosen(&In::TargetingSoftware, 2),
     "  - Runs Targeting Software (ZQ149) (+2; Complexity 4)"},
    {kOnItsOwn, Checked(&In::MultispectralLaserSightBox),
     "Multispectral Laser Sight (TL9) (ZQ149)"},
    {kOnItsOwn, Checked(&In::CTSBox), "Compact Targeting Scope (TL9) (ZQ149)"},
    {kOnItsOwn, Checked(&In::ETSBox), "Enhanced Targeting Scope (TL9) (ZQ149)"},
    {kOnItsOwn, Checked(&In::TransponderRingBox), "Transponder Ring (TL9) (ZQ150)"},
    {kOnItsOwn, Checked(&In::RecognitionGripBox), "Recognition Grip (TL9) (ZQ150)"},
    {kNested, Checked(&In::RGPalm), "- Requires palm print"},
    {kNested, Checked(&In::RGVoice), "- Requires voice print"},
    {kNested, Checked(&In::RGGlove), "- Works through gloves"},
    {kNested, Checked(&In::RGGPS), "- Requires GPS input or HUD link to work"},
    {kNested, Checked(&In::RGIFF), "- Requires IFF interrogator to work"},
    {kOnItsOwn, Checked(&In::SDATBox), "Self-Destruct Anti-Theft (TL10^) (ZQ150)"},
    {kOnItsOwn, Checked(&In::DiagnosticComputerBox), "Diagnostic Computer (TL9) (ZQ151)"},
    {kNested, Checked(&In::AntiTamper),
     "- Prevents maintenance unless performed by a certified armorer of the manufacturing "
     "company"},
    {kOnItsOwn, Checked(&In::DTagBox), "D-Tag (TL9) (ZQ151)"},
    {kOnItsOwn, Checked(&In::IFFBox), "IFF Interrogator (TL9) (ZQ151)"},
    {kOnItsOwn, Checked(&In::IronSightsBox), "Iron Sights"},
    {kOnItsOwn, Checked(&In::AccRailU), "Accessory Rail (Under barrel) (TL9) (ZQ150)"},
    {kOnItsOwn, Checked(&In::AccRailO), "Accessory Rail (Over barrel) (TL9) (ZQ150)"},
    {kOnItsOwn, Checked(&In::AccRailS), "Accessory Rail (Side of stock) (TL9) (ZQ150)"},
    {kOnItsOwn, Checked(&In::AccRailT), "Accessory Rail (Top of stock) (TL9) (ZQ150)"},
    {kOnItsOwn, Checked(&In::GravCompBox), "Gravitic Compensator (TL11^) (ZQ152)"},
    {kOnItsOwn, Checked(&In::SmartgripBox), "Smartgrip (TL10) (ZQ152)"},
    {kOnItsOwn, Checked(&In::MuzzleWeightBox), "Muzzle Weight (TL7) (VM76)"},
    {kOnItsOwn, Chosen(&In::CamouflageBox, 1), "Weapon Camouflage (TL6) (VM76)"},
    {kOnItsOwn, Chosen(&In::CamouflageBox, 2), "Programmable Camouflage (TL9) (ZQ99)"},
    {kOnItsOwn, Chosen(&In::CamouflageBox, 3), "Thermo-Optic Chameleon Surface (TL9) (ZQ98)"},
    {kOnItsOwn, Chosen(&In::CamouflageBox, 4), "Multispectral Chameleon Surface (TL10) (ZQ99)"},
    {kOnItsOwn, Chosen(&In::CamouflageBox, 5),
     "Dynamic Multispectral Chameleon Surface (TL11) (ZQ99)"},
    {kOnItsOwn, Chosen(&In::CamouflageBox, 6), "Ultimate Chameleon Surface (TL12) (ZQ99)"},
    // The muzzle notes are kept exactly as they stand, odd spelling
    // included: the compensator's second closing parenthesis, "Poer" for
    // "Port" and the muzzle port's VM76 where its item reads VM77.
    {kOnItsOwn, Chosen(&In::MuzzleBox, 1), "Compensator (TL6) (VM76))"},
    {kOnItsOwn, Chosen(&In::MuzzleBox, 2), "Flash Hider (TL6) (VM76)"},
    {kOnItsOwn, Chosen(&In::MuzzleBox, 3), "Muzzle Poer (TL7) (VM76)"},
    {kOnItsOwn, Chosen(&In::MuzzleBox, 4), "Zero-G Compensator (TL9) (W55-7)"},
    {kOnItsOwn, Checked(&In::FoldingStockBox), "Folding Stock (TL7) (KR160)"},
    {kOnItsOwn, Checked(&In::DisguisedBox), "Disguised (ZQ15)"},
    {kOnItsOwn, Checked(&In::RuggedBox), "Rugged (ZQ15)"},
    {kOnItsOwn, Chosen(&In::StylingBox, 1),
     "Styling (+1): Grants a +1 bonus to reaction rolls from collectors and potential buyers, and "
     "to Merchant skill rolls made as Influence rolls (p. N359)."},
    {kOnItsOwn, Chosen(&In::StylingBox, 2),
     "Styling (+2): Grants a +2 bonus to reaction rolls from collectors and potential buyers, and "
     "to Merchant skill rolls made as Influence rolls (p. N359)."},
    {kOnItsOwn, Chosen(&In::StylingBox, 3),
     "Styling (+3): Grants a +3 bonus to reaction rolls from collectors and potential buyers, and "
     "to Merchant skill rolls made as Influence rolls (p. N359)."},
};

constexpr std::size_t kNoteCount = std::size(kNotes);

consteval bool EachRowNestedAtMostOneStepDeeperThanTheRowBefore() {
  int before = -1;
  for (const Note& note : kNotes) {
    if (note.depth > before + 1) return false;
    before = note.depth;
  }
  return true;
}
static_assert(EachRowNestedAtMostOneStepDeeperThanTheRowBefore());

// The row each row stands under, by its place in kNotes; -1 for a row on
// its own.
consteval std::array<int, kNoteCount> RowsUnder() {
  std::array<int, kNoteCount> under{};
  for (std::size_t i = 0; i < kNoteCount; ++i) {
    int row = static_cast<int>(i) - 1;
    while (row >= 0 && kNotes[row].depth >= kNotes[i].depth) --row;
    under[i] = kNotes[i].depth == kOnItsOwn ? -1 : row;
  }
  return under;
}
constexpr std::array<int, kNoteCount> kRowUnder = RowsUnder();

// The test of kNotes[i], taken apart at compile time: only the parts it
// names are tested, each against the row's constants.
template <std::size_t i>
bool Holds(const RunContext& run) {
  constexpr NoteTest test = kNotes[i].test;
  if constexpr (test.beams != 0) {
    const int beam = run.Beam();
    if (beam < 0 || beam >= kBeamTypeCount || (test.beams >> beam & 1) == 0) return false;
  }
  if constexpr (test.flags[0].flag != nullptr) {
    if (run.in.*test.flags[0].flag != test.flags[0].set) return false;
  }
  if constexpr (test.flags[1].flag != nullptr) {
    if (run.in.*test.flags[1].flag != test.flags[1].set) return false;
  }
  if constexpr (test.choice != nullptr) {
    if (run.in.*test.choice != test.item) return false;
  }
  if constexpr (test.lowMalf != std::numeric_limits<std::int32_t>::min()) {
    if (run.MalfValue < test.lowMalf) return false;
  }
  if constexpr (test.highMalf != std::numeric_limits<std::int32_t>::max()) {
    if (run.MalfValue > test.highMalf) return false;
  }
  if constexpr (test.testsTL) {
    const std::int32_t tl = run.TL();
    return tl >= test.lowTL && tl <= test.highTL;
  }
  return true;
}

// Which rows were written, for the rows nested under them.
using WrittenRows = std::array<bool, kNoteCount>;

// The row of kNotes[i], its constants folded into its code. Only the row's
// parts are copied, at compile time, so that the program holds its text as a
// literal of the code and not kNotes itself (a table of pointers that the
// loader would relocate at every start), and a run builds no copy of the
// row: the text is the one part passed by reference.
template <std::size_t i>
void AppendNoteRow(RunContext& run, WrittenRows& written) {
  constexpr int under = kRowUnder[i];
  if constexpr (under >= 0) {
    if (!written[under]) return;
  }
  if (!Holds<i>(run)) return;
  constexpr auto append = kNotes[i].append;
  if constexpr (append != nullptr) {
    append(run);
  } else {
    constexpr std::string_view text = kNotes[i].text;
    run.AppendNote(text);
  }
  written[i] = true;
}

template <std::size_t... i>
void AppendNoteRows(RunContext& run, std::index_sequence<i...>) {
  WrittenRows written{};
  (AppendNoteRow<i>(run, written), ...);
}

}  // namespace

void AppendNotes(RunContext& run) {
  AppendNoteRows(run, std::make_index_sequence<kNoteCount>());
}

}  // namespace ferrovane
