// The Randomize command: a random but plausible weapon, written control by
// control in a fixed order. Every change goes through the form's setters, so
// the control rules run exactly as they do for a user's change.

#include <initializer_list>

#include "design/choice_items.h"
#include "design/numeric.h"
#include "form/design_form.h"

namespace ferrovane {

namespace {

using enum ControlId;

// The draw gives 0, 1 or 2; 1 has no constant because it leaves both colour boxes unchecked.
constexpr int kUltraviolet = 0;  // the laser colour draw
constexpr int kBlueGreen = 2;
constexpr int kLaserColours = 3;

// Range(from, to): from up to to - 1.
struct DrawRange {
  int from;
  int to;
};

// Damage in hundredths of a die, by configuration.
constexpr DrawRange kDamage[] = {{200, 400}, {200, 400}, {300, 600},
                                 {400, 800}, {400, 800}, {800, 3000}};
// A freeze ray's damage, never 0: the Shots line divides by it.
constexpr DrawRange kFreezeRayDamage[] = {{1, 200},  {50, 300}, {60, 350},
                                          {75, 425}, {75, 425}, {300, 1000}};

// What the damage is scaled by for the beam: doubled for pulsars, plasma guns
// and plasma lances, halved for graviton and singularity beams.
constexpr double kBeamDamageFactor[] = {1, 1, 1, 1, 1, 1, 0.5, 2, 1, 2,  1,
                                        2, 1, 1, 1, 1, 1, 1,   1, 1, 0.5};
// Damage() indexes the table by BeamTypeBox, so a beam added to the items needs a factor here.
static_assert(std::size(kBeamDamageFactor) == std::size(kBeamTypeItemTexts));

// RoFEdit by GeneratorBox.
constexpr DrawRange kRoF[] = {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {2, 3}, {4, 10}, {11, 20}};
static_assert(std::size(kRoF) == std::size(kGeneratorItemTexts));

// CellTypeBox by configuration: "F" is never drawn.
constexpr DrawRange kCellType[] = {{0, 2}, {0, 2}, {1, 2}, {1, 3}, {1, 3}, {2, 5}};

using Controls = std::initializer_list<ControlId>;

// The order of these lists is the order of the draws: moving or adding an entry changes the weapon
// a given seed produces.
constexpr Controls kPlasmaGunFlags = {RealisticPlasmaRange, HousePlasmaAcc, HousePlasmaShots,
                                      DiffuseBox, PlasmaBlaster};
constexpr Controls kNeuralSettings = {Agony, NeuralDeath, Ecstasy, NeuralStun, Paralysis, Seizure};
constexpr Controls kMindSettings = {Hypnogogic, DeathBeam, Insanity, PsionicNeutralizer};
// SecureEncryption is left out because HUDLink() draws it only when MicroRadio came out checked.
constexpr Controls kHUDLinkFeatures = {DataChip, GreenEyes, HUDCable, MicroRadio, TinyComputer};
constexpr Controls kRecognitionGripFeatures = {RGPalm, RGVoice, RGGlove, RGIFF, RGGPS};
constexpr Controls kFittings = {IronSightsBox, SDATBox, DTagBox, IFFBox, GravCompBox, SmartgripBox};
constexpr Controls kFinishes = {FoldingStockBox, DisguisedBox,     RuggedBox, CTSBox,
                                ETSBox,          FieldJacketedBox, FTLBox,    AccRailU,
                                AccRailO,        AccRailS,         AccRailT};

// The index must not be negative: -1 would turn into a huge one.
std::size_t At(int index) {
  return static_cast<std::size_t>(index);
}

// Writes through the form and reads back through In(), so each step sees what earlier steps and
// the control rules left. The form is not reset first: a control no step or rule touches, such as
// ArbWeight, keeps its value. It holds references to the form and the form's own generator, so it
// must not outlive them.
class Randomizer {
 public:
  Randomizer(DesignForm& form, std::mt19937_64& random, char decimalSeparator)
      : form_(form), random_(random), decimalSeparator_(decimalSeparator) {}

  // Every step after the seeding, in order.
  void Run() {
    // The configuration and beam come first because the damage, the cell type and most beam
    // features are chosen by them.
    ConfigurationAndBeam();
    Damage();
    FocalArrayAndBipod();
    TechLevelAndGenerator();
    form_.SetChoice(MuzzleBox, Beam() == kPlasmaGun ? DrawItem(MuzzleBox) : 0);
    // Needs the final GeneratorBox, so it follows TechLevelAndGenerator().
    RateOfFire();
    Power();
    form_.SetChoice(CamouflageBox, Range(0, 6));
    PlasmaGunFeatures();
    RandomFlagsIf(Beam() == kNeuralDisruptor, kNeuralSettings);
    RandomFlagsIf(Beam() == kMindDisruptor, kMindSettings);
    form_.SetText(GraviticFocusEdit, IntToText(Range(0, 2)));
    // The && skips the draw for other beams, so how many numbers a run takes from the generator
    // depends on the weapon.
    form_.SetFlag(NoKineticStun, Beam() == kForceBeam && RandomFlag());
    form_.SetFlag(OmniBlaster,
                  (Beam() == kBlaster || Beam() == kNeutralParticleBeam) && RandomFlag());
    LaserFeatures();
    HUDLink();
    SightsAndGrip();
    form_.SetFlag(DiagnosticComputerBox, RandomFlag());
    form_.SetFlag(AntiTamper, In().DiagnosticComputerBox && RandomFlag());
    RandomFlags(kFittings);
    form_.SetFlag(MuzzleWeightBox, Beam() == kPlasmaGun && RandomFlag());
    RandomFlags(kFinishes);
    Qualities();
    form_.SetChoice(StylingBox, Range(0, 3));
  }

 private:
  const DesignInputs& In() const { return form_.Inputs(); }
  int Beam() const { return In().BeamTypeBox; }
  std::size_t Configuration() const { return At(In().ConfigurationBox); }

  // Draw(n): 0 to n - 1.
  int Draw(int n) { return Range(0, n); }
  // The distribution includes both ends, hence to - 1: Range(9, 12) gives 9, 10 or 11. `to` must
  // be greater than `from`. Standard libraries may map the same generator output differently, so a
  // seed repeats a weapon only with the same library.
  int Range(int from, int to) { return std::uniform_int_distribution<int>(from, to - 1)(random_); }
  int Range(DrawRange range) { return Range(range.from, range.to); }
  bool RandomFlag() { return Draw(2) == 1; }
  int DrawItem(ControlId id) { return Draw(static_cast<int>(Spec(id).items.size())); }

  void RandomFlags(Controls ids) { RandomFlagsIf(true, ids); }
  // A fresh RandomFlag for each box when the beam has them; unchecked otherwise.
  void RandomFlagsIf(bool has, Controls ids) {
    // Setting false explicitly also clears what the design before had checked.
    for (ControlId id : ids) form_.SetFlag(id, has && RandomFlag());
  }

  void WriteDamage(double dice) { form_.SetText(DamEdit, FormatReal(dice, decimalSeparator_)); }
  // Reads back the text WriteDamage wrote, so both must use the same separator.
  void ScaleDamage(double factor) {
    WriteDamage(ParseReal(In().DamEdit, decimalSeparator_) * factor);
  }

  void ConfigurationAndBeam() {
    form_.SetChoice(ConfigurationBox, DrawItem(ConfigurationBox));
    RandomFlags({Disposable, SuperBox, HeavyCheapBox});
    form_.SetChoice(BeamTypeBox, DrawItem(BeamTypeBox));
  }

  void Damage() {
    // For the first configuration a draw of 350 writes 3.5 dice; SuperBox makes that 7, and a beam
    // factor of 2 makes it 14.
    WriteDamage(Range(kDamage[Configuration()]) / 100.0);
    // Replaces the damage just written, but the first draw has still moved the generator on. In
    // the first configuration this gives 0.01 to 1.99 dice.
    if (Beam() == kFreezeRay) WriteDamage(Range(kFreezeRayDamage[Configuration()]) / 100.0);
    if (In().SuperBox) ScaleDamage(2);
    const double beamFactor = kBeamDamageFactor[At(Beam())];
    if (beamFactor != 1) ScaleDamage(beamFactor);
  }

  void FocalArrayAndBipod() {
    form_.SetChoice(FocalArrayBox, DrawItem(FocalArrayBox));
    // Relies on the order of the configuration items: kRifle and those after it may have a bipod.
    form_.SetFlag(BipodBox, In().ConfigurationBox >= kRifle && RandomFlag());
  }

  void TechLevelAndGenerator() {
    form_.SetText(TLEdit, IntToText(Range(9, 12)));
    form_.SetChoice(GeneratorBox, DrawItem(GeneratorBox));
    // These two beams draw again among the items up to kSingleShot, and Disposable then overrides
    // either draw. The last write wins, and GeneratorBoxClick keeps the label in step with each
    // change.
    if (Beam() == kPlasmaFlamer || Beam() == kPlasmaLance) {
      form_.SetChoice(GeneratorBox, Draw(kSingleShot + 1));
    }
    if (In().Disposable) form_.SetChoice(GeneratorBox, kSingleShot);
  }

  void RateOfFire() {
    form_.SetText(RoFEdit, IntToText(Range(kRoF[At(In().GeneratorBox)])));
    // Generator items 0 to 3 draw from {1, 2}, which gives just 1, so the box stays unchecked for
    // them.
    form_.SetFlag(GatlingBox, ParseInt(In().RoFEdit) != 1 && RandomFlag());
  }

  void Power() {
    form_.SetFlag(PaperBox, RandomFlag());
    // PaperBox has to be settled first, as the two are not drawn together; only tech level 9 can
    // have the pack.
    form_.SetFlag(ChemPackBox, ParseInt(In().TLEdit) == 9 && !In().PaperBox && RandomFlag());
    form_.SetChoice(CellTypeBox, Range(kCellType[Configuration()]));
    form_.SetText(CellTL, In().TLEdit);
    form_.SetText(CellNumberEdit, IntToText(Range(1, 4)));
  }

  void PlasmaGunFeatures() {
    const bool plasmaGun = Beam() == kPlasmaGun;
    RandomFlagsIf(plasmaGun, kPlasmaGunFlags);
    // For other beams the line above has just cleared both boxes, so this one is cleared and
    // DFEdit gets "1".
    form_.SetFlag(PlasmaNoNormal, (In().DiffuseBox || In().PlasmaBlaster) && RandomFlag());
    // PlasmaBlaster draws 2 to 7. The numbers are whole, so the text needs no decimal separator.
    form_.SetText(DFEdit, In().PlasmaBlaster ? IntToText(Range(2, 8)) : "1");
  }

  void LaserFeatures() {
    const bool laser = Beam() == kLaser;
    form_.SetFlag(PulseLaser, laser && RandomFlag());
    form_.SetFlag(NoNonPulse, In().PulseLaser && RandomFlag());
    // -1 matches neither colour, so both boxes are cleared for a beam that is no laser.
    const int colour = laser ? Draw(kLaserColours) : -1;
    form_.SetFlag(Ultraviolet, colour == kUltraviolet);
    form_.SetFlag(BlueGreen, colour == kBlueGreen);
    RandomFlagsIf(laser, {DazzleMode, BlindingMode});
  }

  void HUDLink() {
    // Goes before its features: a change to unchecked clears them by rule, and a change to checked
    // enables them.
    form_.SetFlag(HUDLinkBox, RandomFlag());
    RandomFlagsIf(In().HUDLinkBox, kHUDLinkFeatures);
    form_.SetFlag(SecureEncryption, In().MicroRadio && RandomFlag());
    // Range(0, 2) gives item 0 or 1; without TinyComputer the control goes to item 0.
    form_.SetChoice(TargetingSoftware, In().TinyComputer ? Range(0, 2) : 0);
  }

  void SightsAndGrip() {
    RandomFlags({MultispectralLaserSightBox, TransponderRingBox, RecognitionGripBox});
    RandomFlagsIf(In().RecognitionGripBox, kRecognitionGripFeatures);
  }

  void Qualities() {
    const int accurate = DrawItem(QualityAccurate);
    form_.SetChoice(QualityAccurate, accurate);
    // With kCheap drawn, setting QualityReliable to kCheap as well makes its rule reset and
    // disable QualityAccurate. The weapon ends with QualityReliable at kCheap and QualityAccurate
    // at its first item.
    form_.SetChoice(QualityReliable, accurate == kCheap ? kCheap : Range(0, 2));
  }

  DesignForm& form_;
  std::mt19937_64& random_;
  const char decimalSeparator_;
};

}  // namespace

// Both Randomize commands call this inside their Step, after seeding random_.
void DesignForm::RandomizeSteps() {
  Randomizer(*this, random_, decimalSeparator_).Run();
}

}  // namespace ferrovane
