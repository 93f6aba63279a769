#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "design/numeric.h"
#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane {
namespace {

using enum ControlId;
using Texts = std::set<std::string>;

constexpr int kSeeds = 10000;

struct Hundredths {
  int from;
  int to;  // not included
};
constexpr Hundredths kDamageByConfiguration[] = {{200, 400}, {200, 400}, {300, 600},
                                                 {400, 800}, {400, 800}, {800, 3000}};
constexpr Hundredths kFreezeRayDamageByConfiguration[] = {{1, 200},  {50, 300}, {60, 350},
                                                          {75, 425}, {75, 425}, {300, 1000}};

const std::string kSupportedRoF[] = {
    "Supported RoF: 1",   "Supported RoF: 1",    "Supported RoF: 1",    "Supported RoF: 1",
    "Supported RoF: 2-3", "Supported RoF: 4-10", "Supported RoF: 11-20"};

constexpr ControlId kRecognitionGripFeatures[] = {RGPalm, RGVoice, RGGlove, RGIFF, RGGPS};
constexpr ControlId kHUDLinkFeatures[] = {DataChip,   GreenEyes,        HUDCable,
                                          MicroRadio, SecureEncryption, TinyComputer};
constexpr ControlId kPlasmaGunFlags[] = {RealisticPlasmaRange, HousePlasmaAcc, HousePlasmaShots,
                                         DiffuseBox,           PlasmaBlaster,  PlasmaNoNormal};
constexpr ControlId kNeuralSettings[] = {Agony,      NeuralDeath, Ecstasy,
                                         NeuralStun, Paralysis,   Seizure};
constexpr ControlId kMindSettings[] = {Hypnogogic, DeathBeam, Insanity, PsionicNeutralizer};
constexpr ControlId kLaserFeatures[] = {PulseLaser, NoNonPulse, Ultraviolet,
                                        BlueGreen,  DazzleMode, BlindingMode};
constexpr ControlId kUntouchedFlags[] = {
    HouseDRBox, PRAVBox, HouseSTBox, HouseRuledSTTavok, HouseRoF, NonrechargeBox, SuperscienceBox};

// Unusual values for the fields the command leaves alone.
void SetUntouchedFields(DesignForm& form) {
  form.SetText(NameEdit, " Odd = name ");
  form.SetText(ArbWeight, "2.5");
  form.SetText(ArbCF, " 0.5");
  for (ControlId id : kUntouchedFlags) form.SetFlag(id, true);
}

std::string Text(int n) {
  return std::to_string(n);
}

Texts TextsFrom(int from, int to) {
  Texts texts;
  for (int n = from; n < to; ++n) texts.insert(Text(n));
  return texts;
}

double BeamDamageFactor(int beam) {
  switch (beam) {
    case 7:
    case 9:
    case 11:
      return 2;
    case 6:
    case 20:
      return 0.5;
    default:
      return 1;
  }
}

// The checks of one randomized form. They note the first broken property and
// collect every value drawn, so that a range drawn too narrow shows too.
class Plausibility {
 public:
  // `label` is what MaxRoFLabel should read if the generator did not change.
  std::string FirstProblem(const DesignForm& form, bool generatorChanged,
                           const std::string& label) {
    problem_.clear();
    form_ = &form;
    Basics();
    Damage();
    GeneratorAndRateOfFire(generatorChanged, label);
    Power();
    BeamFeatures();
    GoverningBoxes();
    Qualities();
    Untouched();
    return problem_;
  }

  const std::map<std::string, Texts>& Seen() const { return seen_; }
  // The least and the greatest damage drawn, in hundredths, by table.
  const std::map<std::string, std::pair<long, long>>& DamageSpread() const { return damageSpread_; }

 private:
  const DesignInputs& In() const { return form_->Inputs(); }
  bool Flag(ControlId id) const { return In().*Spec(id).flag; }

  void Expect(bool ok, const char* what) {
    if (!ok && problem_.empty()) problem_ = what;
  }
  void See(const std::string& what, const std::string& value) { seen_[what].insert(value); }
  void ExpectUnchecked(std::span<const ControlId> ids, const char* what) {
    for (ControlId id : ids) Expect(!Flag(id), what);
  }

  void Basics() {
    See("ConfigurationBox", Text(In().ConfigurationBox));
    See("BeamTypeBox", Text(In().BeamTypeBox));
    See("FocalArrayBox", Text(In().FocalArrayBox));
    See("TLEdit", In().TLEdit);
    See("CamouflageBox", Text(In().CamouflageBox));
    See("GraviticFocusEdit", In().GraviticFocusEdit);
    See("StylingBox", Text(In().StylingBox));
    See("BipodBox of configuration " + Text(In().ConfigurationBox), Text(In().BipodBox));
  }

  void Damage() {
    const int configuration = In().ConfigurationBox;
    if (configuration < 0 || configuration > 5 || In().BeamTypeBox < 0) return;
    const double factor = (In().SuperBox ? 2 : 1) * BeamDamageFactor(In().BeamTypeBox);
    const double dice = ParseReal(In().DamEdit, '.');
    const long hundredths = std::lround(dice * 100 / factor);
    Expect(In().DamEdit == FormatReal(static_cast<double>(hundredths) * factor / 100, '.'),
           "damage is a whole number of hundredths, scaled, in the general format");
    const Hundredths range = In().BeamTypeBox == 12 ? kFreezeRayDamageByConfiguration[configuration]
                                                    : kDamageByConfiguration[configuration];
    Expect(hundredths >= range.from && hundredths < range.to, "damage drawn in its range");
    const std::string table = (In().BeamTypeBox == 12 ? "freeze ray damage of configuration "
                                                      : "damage of configuration ") +
                              Text(configuration);
    const auto [entry, fresh] = damageSpread_.try_emplace(table, hundredths, hundredths);
    if (!fresh) {
      entry->second.first = std::min(entry->second.first, hundredths);
      entry->second.second = std::max(entry->second.second, hundredths);
    }
  }

  void GeneratorAndRateOfFire(bool generatorChanged, const std::string& label) {
    const int generator = In().GeneratorBox;
    Expect(generator >= 0 && generator <= 6, "a generator is chosen");
    if (generator < 0 || generator > 6) return;
    if (In().BeamTypeBox == 10 || In().BeamTypeBox == 11) {
      See("GeneratorBox of plasma flamers and lances", Text(generator));
    }
    Expect(!In().Disposable || generator == 3, "disposable weapons are single shot");
    Expect(form_->MaxRoFLabel() == (generatorChanged ? kSupportedRoF[generator] : label),
           "the label follows the generator");
    const char* kRoFKinds[] = {"RoF charge", "RoF charge", "RoF charge", "RoF charge",
                               "RoF semi",   "RoF light",  "RoF heavy"};
    See(kRoFKinds[generator], In().RoFEdit);
    Expect(In().RoFEdit != "1" || !In().GatlingBox, "no gatling at RoF 1");
  }

  void Power() {
    Expect(!In().ChemPackBox || (In().TLEdit == "9" && !In().PaperBox),
           "chemical pack only at TL 9 without paper cells");
    Expect(In().CellTL == In().TLEdit, "CellTL copies TLEdit");
    See("CellNumberEdit", In().CellNumberEdit);
    See("CellTypeBox of configuration " + Text(In().ConfigurationBox), Text(In().CellTypeBox));
  }

  void BeamFeatures() {
    const int beam = In().BeamTypeBox;
    if (beam == 9) {
      See("MuzzleBox of plasma guns", Text(In().MuzzleBox));
      See("DFEdit of plasma blasters", In().PlasmaBlaster ? In().DFEdit : "no blaster");
      Expect(In().PlasmaBlaster || In().DFEdit == "1", "DFEdit 1 without a blaster");
      Expect(!In().PlasmaNoNormal || In().DiffuseBox || In().PlasmaBlaster,
             "no normal shots only with diffuse or blaster shots");
    } else {
      Expect(In().MuzzleBox == 0 && !In().MuzzleWeightBox && In().DFEdit == "1",
             "muzzle and Df only on plasma guns");
      ExpectUnchecked(kPlasmaGunFlags, "plasma gun features only on plasma guns");
    }
    if (beam != 17) ExpectUnchecked(kNeuralSettings, "neural settings only on neural disruptors");
    if (beam != 18) ExpectUnchecked(kMindSettings, "mind settings only on mind disruptors");
    Expect(beam == 1 || !In().NoKineticStun, "no kinetic stun only on force beams");
    Expect(beam == 2 || beam == 3 || !In().OmniBlaster, "omni-blaster only on beams 2 and 3");
    if (beam == 0) {
      Expect(In().PulseLaser || !In().NoNonPulse, "no non-pulse only on pulse lasers");
      Expect(!(In().Ultraviolet && In().BlueGreen), "one laser colour");
      See("laser colour", In().Ultraviolet ? "ultraviolet"
                          : In().BlueGreen ? "blue-green"
                                           : "none");
    } else {
      ExpectUnchecked(kLaserFeatures, "laser features only on lasers");
    }
  }

  void GoverningBoxes() {
    for (ControlId id : kRecognitionGripFeatures) {
      Expect(form_->Enabled(id) == In().RecognitionGripBox, "grip features follow the grip");
      Expect(In().RecognitionGripBox || !Flag(id), "grip features cleared without the grip");
    }
    Expect(form_->Enabled(AntiTamper) == In().DiagnosticComputerBox,
           "anti-tamper follows the diagnostic computer");
    Expect(In().DiagnosticComputerBox || !In().AntiTamper, "anti-tamper cleared without it");
    for (ControlId id : kHUDLinkFeatures) {
      Expect(form_->Enabled(id) == In().HUDLinkBox, "HUD link features follow the link");
      Expect(In().HUDLinkBox || !Flag(id), "HUD link features cleared without the link");
    }
    Expect(In().MicroRadio || !In().SecureEncryption, "encryption only with the micro radio");
    Expect(form_->Enabled(TargetingSoftware) == In().TinyComputer,
           "targeting software follows the tiny computer");
    Expect(In().TinyComputer || In().TargetingSoftware == 0, "no software without the computer");
    See("TargetingSoftware", Text(In().TargetingSoftware));
  }

  void Qualities() {
    const bool cheap = In().QualityReliable == 3;
    Expect(cheap ? In().QualityAccurate == 0 && !form_->Enabled(QualityAccurate)
                 : form_->Enabled(QualityAccurate),
           "accurate quality Normal and disabled exactly beside Cheap");
    Expect(form_->Enabled(QualityReliable), "reliable quality enabled");
    See("QualityAccurate", Text(In().QualityAccurate));
    See("QualityReliable", Text(In().QualityReliable));
  }

  void Untouched() {
    Expect(In().NameEdit == " Odd = name " && In().ArbWeight == "2.5" && In().ArbCF == " 0.5",
           "untouched texts kept");
    for (ControlId id : kUntouchedFlags) Expect(Flag(id), "untouched flags kept");
  }

  const DesignForm* form_ = nullptr;
  std::string problem_;
  std::map<std::string, Texts> seen_;
  std::map<std::string, std::pair<long, long>> damageSpread_;
};

const std::map<std::string, Texts> kDrawnValues = {
    {"ConfigurationBox", TextsFrom(0, 6)},
    {"BeamTypeBox", TextsFrom(0, 21)},
    {"FocalArrayBox", TextsFrom(0, 7)},
    {"TLEdit", TextsFrom(9, 12)},
    {"CamouflageBox", TextsFrom(0, 6)},
    {"GraviticFocusEdit", TextsFrom(0, 2)},
    {"StylingBox", TextsFrom(0, 3)},
    {"GeneratorBox of plasma flamers and lances", TextsFrom(0, 4)},
    {"RoF charge", {"1"}},
    {"RoF semi", {"2"}},
    {"RoF light", TextsFrom(4, 10)},
    {"RoF heavy", TextsFrom(11, 20)},
    {"CellNumberEdit", TextsFrom(1, 4)},
    {"BipodBox of configuration 0", {"0"}},
    {"BipodBox of configuration 1", {"0"}},
    {"BipodBox of configuration 2", {"0"}},
    {"BipodBox of configuration 3", {"0"}},
    {"BipodBox of configuration 4", {"0", "1"}},
    {"BipodBox of configuration 5", {"0", "1"}},
    {"CellTypeBox of configuration 0", TextsFrom(0, 2)},
    {"CellTypeBox of configuration 1", TextsFrom(0, 2)},
    {"CellTypeBox of configuration 2", TextsFrom(1, 2)},
    {"CellTypeBox of configuration 3", TextsFrom(1, 3)},
    {"CellTypeBox of configuration 4", TextsFrom(1, 3)},
    {"CellTypeBox of configuration 5", TextsFrom(2, 5)},
    {"MuzzleBox of plasma guns", TextsFrom(0, 5)},
    {"DFEdit of plasma blasters",
     [] {
       Texts texts = TextsFrom(2, 8);
       texts.insert("no blaster");
       return texts;
     }()},
    {"laser colour", {"ultraviolet", "blue-green", "none"}},
    {"TargetingSoftware", TextsFrom(0, 2)},
    {"QualityAccurate", TextsFrom(0, 3)},
    {"QualityReliable", {"0", "1", "3"}},
};

// A form that notes whether the generator changed since the last Reset.
struct WatchedForm {
  WatchedForm() {
    form.Subscribe([this](const FormChange& change) {
      if (change.what == FormChange::What::Value && change.id == GeneratorBox)
        generatorChanged = true;
    });
  }
  DesignForm form;
  bool generatorChanged = false;
};

TEST(Randomize, EveryDrawInItsRangeOnAFreshForm) {
  Plausibility plausibility;
  for (int seed = 0; seed < kSeeds; ++seed) {
    WatchedForm watched;
    SetUntouchedFields(watched.form);
    watched.form.Randomize(static_cast<std::uint64_t>(seed));
    ASSERT_EQ(plausibility.FirstProblem(watched.form, watched.generatorChanged, "Supported RoF:"),
              "")
        << "seed " << seed << "\n"
        << WriteDesignFile(watched.form.Inputs());
  }
  EXPECT_EQ(plausibility.Seen(), kDrawnValues);
  // Each table's draws reach to within a tenth of its span from either end.
  for (int configuration = 0; configuration < 6; ++configuration) {
    const std::pair<std::string, Hundredths> tables[] = {
        {"damage of configuration ", kDamageByConfiguration[configuration]},
        {"freeze ray damage of configuration ", kFreezeRayDamageByConfiguration[configuration]}};
    for (const auto& [name, range] : tables) {
      const auto [least, greatest] = plausibility.DamageSpread().at(name + Text(configuration));
      const long margin = (range.to - range.from) / 10;
      EXPECT_LT(least, range.from + margin) << name << configuration;
      EXPECT_GT(greatest, range.to - 1 - margin) << name << configuration;
    }
  }
}

// Randomize after Randomize, from a state a user can leave: features set while
// their governing boxes are unchecked, and a Cheap quality.
TEST(Randomize, RulesHoldWhateverTheFormHeldBefore) {
  WatchedForm watched;
  DesignForm& form = watched.form;
  SetUntouchedFields(form);
  form.SetFlag(HUDLinkBox, false);
  form.SetFlag(TinyComputer, true);
  form.SetChoice(TargetingSoftware, 2);
  form.SetFlag(RecognitionGripBox, false);
  form.SetFlag(RGPalm, true);
  form.SetFlag(DiagnosticComputerBox, false);
  form.SetFlag(AntiTamper, true);
  form.SetChoice(QualityAccurate, 3);
  Plausibility plausibility;
  for (int seed = 0; seed < kSeeds; ++seed) {
    const std::string label = form.MaxRoFLabel();
    watched.generatorChanged = false;
    form.Randomize(static_cast<std::uint64_t>(seed));
    ASSERT_EQ(plausibility.FirstProblem(form, watched.generatorChanged, label), "")
        << "seed " << seed << "\n"
        << WriteDesignFile(form.Inputs());
  }
}

TEST(Randomize, SameSeedSameWeaponAndClockSeedsPlausibleOnes) {
  DesignForm first;
  DesignForm second;
  first.Randomize(42);
  second.SetText(DamEdit, "9");
  second.Randomize(42);
  EXPECT_EQ(WriteDesignFile(first.Inputs()), WriteDesignFile(second.Inputs()));
  for (const ControlSpec& spec : kControls) {
    EXPECT_EQ(first.Enabled(spec.id), second.Enabled(spec.id)) << spec.name;
  }

  WatchedForm watched;
  SetUntouchedFields(watched.form);
  watched.form.Randomize();
  EXPECT_EQ(Plausibility().FirstProblem(watched.form, watched.generatorChanged, "Supported RoF:"),
            "");
}

TEST(Randomize, DamageTakesTheDecimalSeparatorOfTheLocale) {
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    DesignForm point;
    DesignForm comma;
    comma.SetDecimalSeparator(',');
    point.Randomize(seed);
    comma.Randomize(seed);
    std::string damage = point.Inputs().DamEdit;
    std::replace(damage.begin(), damage.end(), '.', ',');
    ASSERT_EQ(comma.Inputs().DamEdit, damage) << "seed " << seed;
    const Statblock withComma = RunDesign(comma.Inputs(), {.decimalSeparator = ','});
    EXPECT_EQ(withComma.lines.at(1), RunDesign(point.Inputs()).lines.at(1)) << "seed " << seed;
  }
}

// Every random weapon can be designed: no damage of 0 (a freeze ray's Shots
// line divides by it), and every run reaches its end. The seed that once drew a
// beamer freeze ray at "0" is among them.
constexpr std::uint64_t kSeedsRun = 300000;

TEST(Randomize, EveryRandomWeaponRunsToTheEnd) {
  for (std::uint64_t seed = 0; seed < kSeedsRun; ++seed) {
    DesignForm form;
    form.Randomize(seed);
    ASSERT_GT(ParseReal(form.Inputs().DamEdit, '.'), 0) << "seed " << seed;
    const Statblock statblock = RunDesign(form.Inputs());
    ASSERT_TRUE(statblock.Completed()) << "seed " << seed << ": " << *statblock.error << "\n"
                                       << WriteDesignFile(form.Inputs());
  }
}

}  // namespace
}  // namespace ferrovane
