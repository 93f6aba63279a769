/*
 * Runs DesignForm::Randomize over many seeds and judges each resulting form by the rules a weapon
 * must keep. Plausibility checks one form at a time and returns the first broken property, while
 * the values it meets pile up across seeds; after the loop they must equal kDrawnValues exactly,
 * so a range drawn too wide or too narrow fails. The ends of the damage ranges need far more seeds
 * and have their own loop, which reads the drawn hundredths back from the written text. The other
 * tests cover forms already in use, repeatable seeds, the decimal separator, and running the drawn
 * designs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "design/numeric.h"
#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane {
namespace {

using enum ControlId;
using Texts = std::set<std::string>;

// The fresh-form test compares the collected values for equality, so the seeds must be enough for
// every value in kDrawnValues to turn up. Lowering this can fail that test without any change in
// Randomize.
constexpr int kSeeds = 10000;

// The damage drawn, before any doubling or halving, as the rules give it: the
// least and the greatest value written for the configurations named.
struct DamageDrawn {
  const char* name;
  // These are compared with the item texts of ConfigurationBox, not with indices, so they must
  // match those texts to the letter.
  std::vector<std::string_view> configurations;
  bool freezeRay;
  const char* least;
  const char* greatest;
};

// A configuration stands in one row for ordinary beams and one for the freeze ray, and DamageRowOf
// returns the first row that fits both. The damage test uses the addresses of these rows as map
// keys.
const DamageDrawn kDamageDrawn[] = {
    {"Beamer and Pistol", {"Beamer", "Pistol"}, false, "2.00", "3.99"},
    {"SMG", {"SMG"}, false, "3.00", "5.99"},
    {"Staff and Rifle", {"Staff", "Rifle"}, false, "4.00", "7.99"},
    {"Cannon", {"Cannon"}, false, "8.00", "29.99"},
    {"freeze ray Beamer", {"Beamer"}, true, "0.01", "1.99"},
    {"freeze ray Pistol", {"Pistol"}, true, "0.50", "2.99"},
    {"freeze ray SMG", {"SMG"}, true, "0.60", "3.49"},
    {"freeze ray Staff and Rifle", {"Staff", "Rifle"}, true, "0.75", "4.24"},
    {"freeze ray Cannon", {"Cannon"}, true, "3.00", "9.99"},
};

// Compared with the full item text of BeamTypeBox. If the two differ, freeze rays are measured
// against the ordinary rows.
constexpr std::string_view kFreezeRay = "Freeze Ray (TL9^)";
// Beams whose damage is doubled after the drawing (on top of SuperBox's
// doubling), and those whose damage is halved.
constexpr std::string_view kDoubledBeams[] = {"Pulsar (TL11/12)", "Plasma Gun (TL10^)",
                                              "Plasma Lance (TL10^)"};
// Halving can add a third decimal: 2.01 drawn becomes 1.005.
constexpr std::string_view kHalvedBeams[] = {"Graviton Beam (TL11^)", "Singularity Beam (TL11^)"};

// Seeds enough for every bound of the damage to be drawn at least once.
constexpr int kDamageSeeds = 3'000'000;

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
// SetUntouchedFields sets each of these and Plausibility::Untouched expects each still set after
// the draw.
constexpr ControlId kUntouchedFlags[] = {
    HouseDRBox, PRAVBox, HouseSTBox, HouseRuledSTTavok, HouseRoF, NonrechargeBox, SuperscienceBox};

// Unusual values for the fields the command leaves alone.
void SetUntouchedFields(DesignForm& form) {
  // The spaces and the equals sign show that the text is kept to the letter. Untouched repeats
  // these literals, so change both places together.
  form.SetText(NameEdit, " Odd = name ");
  form.SetText(ArbWeight, "2.5");
  form.SetText(ArbCF, " 0.5");
  for (ControlId id : kUntouchedFlags) form.SetFlag(id, true);
}

std::string Text(int n) {
  return std::to_string(n);
}

// The upper end is left out: TextsFrom(9, 12) gives "9", "10" and "11".
Texts TextsFrom(int from, int to) {
  Texts texts;
  for (int n = from; n < to; ++n) texts.insert(Text(n));
  return texts;
}

std::size_t At(int index) {
  return static_cast<std::size_t>(index);
}

// Rounds, since most decimal fractions have no exact double and cutting off could land one
// hundredth too low.
long Hundredths(const char* damage) {
  return std::lround(ParseReal(damage, '.') * 100);
}

// The index is tested before At makes it unsigned; a negative one would otherwise become a huge
// offset into the items.
std::string_view ItemText(ControlId id, int index) {
  const auto& items = Spec(id).items;
  return index >= 0 && index < static_cast<int>(items.size()) ? items[At(index)] : "";
}

bool Among(std::string_view text, std::span<const std::string_view> texts) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// What the damage drawn is multiplied by before it is written.
double DamageScale(const DesignInputs& inputs) {
  const std::string_view beam = ItemText(BeamTypeBox, inputs.BeamTypeBox);
  // The two factors multiply: a doubled beam with SuperBox gives 4, a halved beam with SuperBox
  // gives 1.
  const double beamScale = Among(beam, kDoubledBeams) ? 2 : Among(beam, kHalvedBeams) ? 0.5 : 1;
  return (inputs.SuperBox ? 2 : 1) * beamScale;
}

// Returns null when the chosen configuration is in no row, so callers test the pointer before they
// use it.
const DamageDrawn* DamageRowOf(const DesignInputs& inputs) {
  const std::string_view configuration = ItemText(ConfigurationBox, inputs.ConfigurationBox);
  const bool freezeRay = ItemText(BeamTypeBox, inputs.BeamTypeBox) == kFreezeRay;
  for (const DamageDrawn& row : kDamageDrawn) {
    if (row.freezeRay == freezeRay &&
        std::find(row.configurations.begin(), row.configurations.end(), configuration) !=
            row.configurations.end()) {
      return &row;
    }
  }
  return nullptr;
}

// The damage drawn, in hundredths, read back from the damage written; empty
// when the text is not a whole number of hundredths scaled and written in the
// general format.
std::optional<long> DrawnHundredths(const DesignInputs& inputs) {
  const double scale = DamageScale(inputs);
  // With a scale of 2, "4.02" gives 201 hundredths, which is written back as the same text and
  // accepted. "4.01" would need 200.5; whichever whole number the rounding takes, the text written
  // back differs and the result is empty.
  const long hundredths = std::lround(ParseReal(inputs.DamEdit, '.') * 100 / scale);
  // Comparing texts rather than numbers also rejects the right value in a spelling other than
  // FormatReal's.
  if (inputs.DamEdit != FormatReal(static_cast<double>(hundredths) * scale / 100, '.')) return {};
  return hundredths;
}

// The label a user sees after choosing `generator` from another generator.
const std::string& LabelAfterChoosing(int generator) {
  // Built once, on the first call, so thousands of seeds don't each build a form per generator.
  // The returned reference stays valid because the vector is static.
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> out;
    for (int g = 0; g < static_cast<int>(Spec(GeneratorBox).items.size()); ++g) {
      DesignForm form;
      // Starts from a different generator, so that the second SetChoice is a real change even for
      // generator 0.
      form.SetChoice(GeneratorBox, g == 0 ? 1 : 0);
      form.SetChoice(GeneratorBox, g);
      out.push_back(form.MaxRoFLabel());
    }
    return out;
  }();
  // The index is not checked here; GeneratorAndRateOfFire returns before this call unless the
  // generator is 0 to 6.
  return labels[At(generator)];
}

// The checks of one randomized form. They note the first broken property and
// collect every value drawn, so that a range drawn too narrow shows too.
class Plausibility {
 public:
  // `label` is what MaxRoFLabel should read if the generator did not change.
  std::string FirstProblem(const DesignForm& form, bool generatorChanged,
                           const std::string& label) {
    // Clears the problem but not seen_, so one object used for many seeds gathers the values of
    // all of them.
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

 private:
  const DesignInputs& In() const { return form_->Inputs(); }
  // Reads the flag through the pointer to member in the control's spec, so the id must be that of
  // a flag, not of a text or a choice.
  bool Flag(ControlId id) const { return In().*Spec(id).flag; }

  // Keeps the first problem and lets the check run on. Code that depends on an expectation must
  // therefore return by itself, as Damage does.
  void Expect(bool ok, const char* what) {
    if (!ok && problem_.empty()) problem_ = what;
  }
  // Each key used here needs an entry in kDrawnValues, because the two maps are compared whole.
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
    // The key carries the configuration because the permitted values depend on it: only
    // configurations 4 and 5 may draw a bipod.
    See("BipodBox of configuration " + Text(In().ConfigurationBox), Text(In().BipodBox));
  }

  void Damage() {
    const DamageDrawn* row = DamageRowOf(In());
    const std::optional<long> hundredths = DrawnHundredths(In());
    Expect(row != nullptr, "a configuration and a beam are chosen");
    Expect(hundredths.has_value(),
           "damage is a whole number of hundredths, scaled, in the general format");
    // The expectations above don't stop the method, and the next line dereferences both.
    if (row == nullptr || !hundredths) return;
    // Both sides are in hundredths before scaling. A Beamer with SuperBox and "7.98" comes back as
    // 399, the top of its 2.00 to 3.99.
    Expect(*hundredths >= Hundredths(row->least) && *hundredths <= Hundredths(row->greatest),
           "damage drawn in its range");
  }

  void GeneratorAndRateOfFire(bool generatorChanged, const std::string& label) {
    const int generator = In().GeneratorBox;
    Expect(generator >= 0 && generator <= 6, "a generator is chosen");
    // The generator indexes the labels and the seven entries of kRoFKinds below, so a value out of
    // range must leave here.
    if (generator < 0 || generator > 6) return;
    if (In().BeamTypeBox == 10 || In().BeamTypeBox == 11) {
      // For these two beams kDrawnValues lists generators 0 to 3 only, so a draw of 4 to 6 fails
      // the comparison at the end.
      See("GeneratorBox of plasma flamers and lances", Text(generator));
    }
    Expect(!In().Disposable || generator == 3, "disposable weapons are single shot");
    // An unchanged generator must leave the label as it was, so the caller passes the label read
    // before the draw.
    Expect(form_->MaxRoFLabel() == (generatorChanged ? LabelAfterChoosing(generator) : label),
           "the label reads as after a user's choice of the generator");
    // Generators 0 to 3 share one key, since each of them allows only RoF 1. The others are kept
    // apart: 2 for generator 4, 4 to 9 for 5, and 11 to 19 for 6.
    const char* kRoFKinds[] = {"RoF charge", "RoF charge", "RoF charge", "RoF charge",
                               "RoF semi",   "RoF light",  "RoF heavy"};
    See(kRoFKinds[generator], In().RoFEdit);
    // Rules of the form "if A then B" are written as "not A, or B" throughout these checks, so
    // they pass whenever the condition doesn't apply.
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
      // Forms without a blaster are recorded as well, so the final comparison shows that both
      // cases came up. With one, Df runs from 2 to 7.
      See("DFEdit of plasma blasters", In().PlasmaBlaster ? In().DFEdit : "no blaster");
      Expect(In().PlasmaBlaster || In().DFEdit == "1", "DFEdit 1 without a blaster");
      Expect(!In().PlasmaNoNormal || In().DiffuseBox || In().PlasmaBlaster,
             "no normal shots only with diffuse or blaster shots");
    } else {
      // Every other beam must hold the neutral values, so nothing from an earlier plasma gun may
      // survive a new draw on the same form.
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
      // Neither colour is allowed and is recorded as "none"; only the two together are a problem.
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
      // The equality works both ways: a feature disabled beside a checked grip fails just like one
      // enabled without it.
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
    // A second level of the same rule. The loop above demands a cleared TinyComputer without the
    // HUD link, so the software must then be 0 as well.
    Expect(form_->Enabled(TargetingSoftware) == In().TinyComputer,
           "targeting software follows the tiny computer");
    Expect(In().TinyComputer || In().TargetingSoftware == 0, "no software without the computer");
    See("TargetingSoftware", Text(In().TargetingSoftware));
  }

  void Qualities() {
    const bool cheap = In().QualityReliable == 3;
    // Beside Cheap the accurate quality must be 0 and disabled; otherwise it must be enabled,
    // whatever its value.
    Expect(cheap ? In().QualityAccurate == 0 && !form_->Enabled(QualityAccurate)
                 : form_->Enabled(QualityAccurate),
           "accurate quality Normal and disabled exactly beside Cheap");
    Expect(form_->Enabled(QualityReliable), "reliable quality enabled");
    See("QualityAccurate", Text(In().QualityAccurate));
    See("QualityReliable", Text(In().QualityReliable));
  }

  // Holds only if SetUntouchedFields ran on the form before Randomize, so every test that calls
  // FirstProblem does that first.
  void Untouched() {
    Expect(In().NameEdit == " Odd = name " && In().ArbWeight == "2.5" && In().ArbCF == " 0.5",
           "untouched texts kept");
    for (ControlId id : kUntouchedFlags) Expect(Flag(id), "untouched flags kept");
  }

  // Borrowed from the caller and set anew by each FirstProblem; the private checks must not run
  // outside that call.
  const DesignForm* form_ = nullptr;
  std::string problem_;
  std::map<std::string, Texts> seen_;
};

// These are exact sets, not limits: a value missing from the draws fails as surely as one too
// many. The upper argument of TextsFrom is left out of the set, so TextsFrom(0, 6) ends at 5.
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
       // Df values 2 to 7, plus the marker BeamFeatures records for a plasma gun without a
       // blaster.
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
  // The callback holds this object's address, so a WatchedForm must stay where it was built. The
  // flag is only ever raised here; a test that draws repeatedly lowers it itself before each draw.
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
    // Stops at the first bad seed and prints the whole design, enough to replay it. The label
    // passed is the one a new form shows, which must remain if the draw keeps the generator.
    ASSERT_EQ(plausibility.FirstProblem(watched.form, watched.generatorChanged, "Supported RoF:"),
              "")
        << "seed " << seed << "\n"
        << WriteDesignFile(watched.form.Inputs());
  }
  // Meaningful only after the whole loop, when one Plausibility has seen every seed.
  EXPECT_EQ(plausibility.Seen(), kDrawnValues);
}

// Over many seeds, every damage lies in the range of its configuration and
// beam, and each end of each range is drawn.
TEST(Randomize, DamageDrawnReachesBothEndsOfEveryRange) {
  std::map<const DamageDrawn*, std::pair<bool, bool>> reached;
  const auto allReached = [&reached] {
    // The size is tested first because all_of holds for an empty map, which would end the loop
    // before the first draw.
    return reached.size() == std::size(kDamageDrawn) &&
           std::all_of(reached.begin(), reached.end(),
                       [](const auto& entry) { return entry.second.first && entry.second.second; });
  };
  DesignForm form;
  // Ends as soon as both ends of each row have been met, so kDamageSeeds is a limit and not the
  // usual length.
  for (int seed = 0; seed < kDamageSeeds && !allReached(); ++seed) {
    form.Randomize(static_cast<std::uint64_t>(seed));
    const DamageDrawn* row = DamageRowOf(form.Inputs());
    const std::optional<long> hundredths = DrawnHundredths(form.Inputs());
    ASSERT_TRUE(row != nullptr && hundredths) << "seed " << seed << ": " << form.Inputs().DamEdit;
    ASSERT_GE(*hundredths, Hundredths(row->least)) << row->name << ", seed " << seed;
    ASSERT_LE(*hundredths, Hundredths(row->greatest)) << row->name << ", seed " << seed;
    auto& [least, greatest] = reached[row];
    // Once met, an end stays met; later draws can't lower the flag.
    least = least || *hundredths == Hundredths(row->least);
    greatest = greatest || *hundredths == Hundredths(row->greatest);
  }
  // Indexing adds a pair of false for a row never drawn, so such a row reports both of its ends.
  for (const DamageDrawn& row : kDamageDrawn) {
    EXPECT_TRUE(reached[&row].first) << row.name << ": " << row.least << " never drawn";
    EXPECT_TRUE(reached[&row].second) << row.name << ": " << row.greatest << " never drawn";
  }
}

// Randomize after Randomize, from a state a user can leave: features set while
// their governing boxes are unchecked, and a Cheap quality.
TEST(Randomize, RulesHoldWhateverTheFormHeldBefore) {
  WatchedForm watched;
  DesignForm& form = watched.form;
  SetUntouchedFields(form);
  // The governing box is unchecked before its feature is set. In the other order, unchecking would
  // clear the feature, as the ApplyAsUserChanges test shows for DataChip, and the odd state would
  // be lost.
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
    // Read before the draw, since the form carries the label of the previous seed and not that of
    // a new form.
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
  // Makes the two forms differ beforehand, so equal results show that the drawn damage doesn't
  // depend on the old text.
  second.SetText(DamEdit, "9");
  second.Randomize(42);
  EXPECT_EQ(WriteDesignFile(first.Inputs()), WriteDesignFile(second.Inputs()));
  // The design file is written from the inputs alone, so the enabled states need a comparison of
  // their own.
  for (const ControlSpec& spec : kControls) {
    EXPECT_EQ(first.Enabled(spec.id), second.Enabled(spec.id)) << spec.name();
  }

  WatchedForm watched;
  SetUntouchedFields(watched.form);
  // Without an argument Randomize picks the seed and returns it, which lets the draw be repeated
  // below and named in a failure.
  const std::uint64_t seed = watched.form.Randomize();
  EXPECT_EQ(Plausibility().FirstProblem(watched.form, watched.generatorChanged, "Supported RoF:"),
            "")
      << "the clock's seed " << seed << "\n"
      << WriteDesignFile(watched.form.Inputs());
  DesignForm again;
  // Randomize leaves these fields alone, so without the same values here the two files would
  // differ whatever was drawn.
  SetUntouchedFields(again);
  again.Randomize(seed);
  EXPECT_EQ(WriteDesignFile(again.Inputs()), WriteDesignFile(watched.form.Inputs()))
      << "the clock's seed " << seed << " draws another weapon";
}

TEST(Randomize, DamageTakesTheDecimalSeparatorOfTheLocale) {
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    DesignForm point;
    DesignForm comma;
    comma.SetDecimalSeparator(',');
    point.Randomize(seed);
    comma.Randomize(seed);
    std::string damage = point.Inputs().DamEdit;
    // The two texts may differ in the separator only: "3.5" on one form must be "3,5" on the
    // other.
    std::replace(damage.begin(), damage.end(), '.', ',');
    ASSERT_EQ(comma.Inputs().DamEdit, damage) << "seed " << seed;
    // The run must be told the separator the form used, since the damage reaches it as text.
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
    // Checked before the run, so a damage of 0 is reported as such and not as whatever the run
    // makes of it.
    ASSERT_GT(ParseReal(form.Inputs().DamEdit, '.'), 0) << "seed " << seed;
    const Statblock statblock = RunDesign(form.Inputs());
    // The streamed parts are evaluated only when the assertion fails, so the error is not
    // dereferenced for a completed run.
    ASSERT_TRUE(statblock.Completed()) << "seed " << seed << ": " << *statblock.error << "\n"
                                       << WriteDesignFile(form.Inputs());
  }
}

}  // namespace
}  // namespace ferrovane
