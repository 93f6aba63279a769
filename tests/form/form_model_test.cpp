/*
 * Checks the rules by which one control of a DesignForm changes others: their values, their
 * enabled states and the rate-of-fire label. The fixture records each change event as a short
 * text, so a test can compare the exact order in which a setter and its rules speak. The tests set
 * values through the same setters throughout, first showing that an unchanged value triggers
 * nothing, then going through the rules group by group. The last test covers the limits on text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane {
namespace {

using enum ControlId;
using Events = std::vector<std::string>;

constexpr ControlId kRecognitionGripFeatures[] = {RGPalm, RGVoice, RGGlove, RGIFF, RGGPS};
constexpr ControlId kHUDLinkFeatures[] = {DataChip,   GreenEyes,        HUDCable,
                                          MicroRadio, SecureEncryption, TinyComputer};

std::size_t At(ControlId id) {
  return static_cast<std::size_t>(id);
}

// Gives the kind of change and the control but not the new state, so tests check values and
// enabled states separately.
std::string Describe(const FormChange& change) {
  switch (change.what) {
    case FormChange::What::Value:
      return "value " + std::string(Spec(change.id).name());
    case FormChange::What::Enabled:
      return "enabled " + std::string(Spec(change.id).name());
    case FormChange::What::MaxRoFLabel:
      return "label";
  }
  return "";
}

// A form whose listener records every change it hears, in order.
class FormModel : public ::testing::Test {
 protected:
  FormModel() {
    // Subscribing happens after the form is built, so nothing from its construction is recorded.
    form.Subscribe([this](const FormChange& change) { heard.push_back(Describe(change)); });
  }

  // The changes heard while `act` runs.
  Events HeardDuring(const std::function<void()>& act) {
    // Drops what earlier set-up calls produced, so only the events of `act` are returned.
    heard.clear();
    act();
    return heard;
  }

  const DesignInputs& in() const { return form.Inputs(); }

  DesignForm form;
  Events heard;
};

TEST_F(FormModel, StartsAtTheStartValuesWithOnlyTargetingSoftwareDisabled) {
  EXPECT_EQ(WriteDesignFile(in()), WriteDesignFile(DesignInputs{}));
  for (const ControlSpec& spec : kControls) {
    EXPECT_EQ(form.Enabled(spec.id), spec.id != TargetingSoftware) << spec.name();
  }
  // The label has no range yet because no generator rule has run. The start generator would give
  // "Supported RoF: 1" if one had.
  EXPECT_EQ(form.MaxRoFLabel(), "Supported RoF:");
}

TEST_F(FormModel, ListenersHearEachChangeOnceBeforeItsRule) {
  int otherListenerHeard = 0;
  form.Subscribe([&](const FormChange&) { ++otherListenerHeard; });
  EXPECT_EQ(HeardDuring([&] { form.SetText(DamEdit, "4.5"); }), Events{"value DamEdit"});
  EXPECT_EQ(HeardDuring([&] { form.SetFlag(TinyComputer, true); }),
            (Events{"value TinyComputer", "enabled TargetingSoftware"}));
  EXPECT_EQ(HeardDuring([&] { form.SetChoice(GeneratorBox, 4); }),
            (Events{"value GeneratorBox", "label"}));
  // One event for the text, two for the flag and two for the generator make five; the second
  // listener hears the same ones as the first.
  EXPECT_EQ(otherListenerHeard, 5);
  EXPECT_EQ(in().DamEdit, "4.5");
  EXPECT_TRUE(in().TinyComputer);
  EXPECT_EQ(in().GeneratorBox, 4);
}

// States in which each rule, were it to run again, would change something.
const std::pair<const char*, std::function<void(DesignForm&)>> kPrimedStates[] = {
    {"start-up: a rule run would set the label", [](DesignForm&) {}},
    {"accurate cheap, reliable set while disabled",
     [](DesignForm& f) {
       // Cheap accuracy resets and disables the other group, and the program then sets that group
       // to 2 all the same. A second run of the rule would reset it to 0, which the test would
       // notice.
       f.SetChoice(QualityAccurate, 3);
       f.SetChoice(QualityReliable, 2);
     }},
    {"reliable cheap, accurate set while disabled",
     [](DesignForm& f) {
       f.SetChoice(QualityReliable, 3);
       f.SetChoice(QualityAccurate, 1);
     }},
    {"features checked while their boxes are unchecked",
     [](DesignForm& f) {
       // The boxes are unchecked first because doing so clears their features; the features are
       // then set while disabled. In the other order they would end up cleared and there would be
       // nothing left for a repeated rule to change.
       f.SetFlag(RecognitionGripBox, false);
       f.SetFlag(DiagnosticComputerBox, false);
       f.SetFlag(HUDLinkBox, false);
       f.SetFlag(RGVoice, true);
       f.SetFlag(AntiTamper, true);
       f.SetFlag(DataChip, true);
       f.SetChoice(TargetingSoftware, 2);
     }},
};

TEST_F(FormModel, SettingTheValueAControlHasRunsNothing) {
  for (const auto& [name, prime] : kPrimedStates) {
    DesignForm primed;
    prime(primed);
    const std::string values = WriteDesignFile(primed.Inputs());
    const std::string label = primed.MaxRoFLabel();
    std::array<bool, kControlCount> enabled{};
    for (const ControlSpec& spec : kControls) enabled[At(spec.id)] = primed.Enabled(spec.id);
    int heardCount = 0;
    // Subscribed after priming, so only the repeated settings below are counted.
    primed.Subscribe([&](const FormChange&) { ++heardCount; });
    // Sets every control to the value it already holds. No event may follow, and values, label and
    // enabled states must stay as they were noted.
    for (const ControlSpec& spec : kControls) primed.SetValueFrom(spec.id, primed.Inputs());
    EXPECT_EQ(heardCount, 0) << name;
    EXPECT_EQ(WriteDesignFile(primed.Inputs()), values) << name;
    EXPECT_EQ(primed.MaxRoFLabel(), label) << name;
    for (const ControlSpec& spec : kControls) {
      EXPECT_EQ(primed.Enabled(spec.id), enabled[At(spec.id)]) << name << ": " << spec.name();
    }
  }
}

TEST_F(FormModel, CheapAccurateResetsAndDisablesReliableUntilAnotherQuality) {
  // Gives the reliable group something to lose. At 0 its reset would be no change and its value
  // event would be absent.
  form.SetChoice(QualityReliable, 1);
  EXPECT_EQ(HeardDuring([&] { form.SetChoice(QualityAccurate, 3); }),
            (Events{"value QualityAccurate", "value QualityReliable", "enabled QualityReliable"}));
  EXPECT_EQ(in().QualityReliable, 0);
  EXPECT_FALSE(form.Enabled(QualityReliable));
  EXPECT_TRUE(form.Enabled(QualityAccurate));
  for (int quality : {0, 1, 2}) {
    // Goes back to cheap before each other quality, so each of the three has to enable the group
    // by itself. The reliable value stays 0: the 1 it had before is not restored.
    form.SetChoice(QualityAccurate, 3);
    form.SetChoice(QualityAccurate, quality);
    EXPECT_TRUE(form.Enabled(QualityReliable)) << quality;
    EXPECT_EQ(in().QualityReliable, 0) << quality;
  }
}

TEST_F(FormModel, CheapReliableResetsAndDisablesAccurate) {
  form.SetChoice(QualityAccurate, 2);
  form.SetChoice(QualityReliable, 3);
  EXPECT_EQ(in().QualityAccurate, 0);
  EXPECT_FALSE(form.Enabled(QualityAccurate));
  form.SetChoice(QualityReliable, 2);
  EXPECT_TRUE(form.Enabled(QualityAccurate));
  EXPECT_EQ(in().QualityAccurate, 0);
}

TEST_F(FormModel, CheapSetOnTheDisabledGroupTakesOverTheCheapness) {
  form.SetChoice(QualityAccurate, 3);
  // The rules nest here. Cheap reliability resets accuracy to 0, and that change runs accuracy's
  // own rule, which enables the reliable group again. Only then does the outer rule disable
  // accuracy, hence the order of the two enabled events.
  EXPECT_EQ(HeardDuring([&] { form.SetChoice(QualityReliable, 3); }),
            (Events{"value QualityReliable", "value QualityAccurate", "enabled QualityReliable",
                    "enabled QualityAccurate"}));
  EXPECT_EQ(in().QualityReliable, 3);
  EXPECT_EQ(in().QualityAccurate, 0);
  EXPECT_TRUE(form.Enabled(QualityReliable));
  EXPECT_FALSE(form.Enabled(QualityAccurate));
}

TEST_F(FormModel, UncheckingTheRecognitionGripClearsPalmPrintForGood) {
  ASSERT_TRUE(in().RGPalm);
  // Only the palm print has a value event because it is the only feature checked at the start; for
  // the others unchecking is no change and just their enabled state is announced.
  EXPECT_EQ(HeardDuring([&] { form.SetFlag(RecognitionGripBox, false); }),
            (Events{"value RecognitionGripBox", "value RGPalm", "enabled RGPalm", "enabled RGVoice",
                    "enabled RGIFF", "enabled RGGPS", "enabled RGGlove"}));
  for (ControlId id : kRecognitionGripFeatures) {
    EXPECT_FALSE(in().*Spec(id).flag) << Spec(id).name();
    EXPECT_FALSE(form.Enabled(id)) << Spec(id).name();
  }
  // Set while disabled, and kept when the box is checked again: checking only enables the features
  // and neither clears nor restores them. That is why the palm print stays off.
  form.SetFlag(RGVoice, true);
  form.SetFlag(RecognitionGripBox, true);
  EXPECT_FALSE(in().RGPalm);
  EXPECT_TRUE(in().RGVoice);
  for (ControlId id : kRecognitionGripFeatures) EXPECT_TRUE(form.Enabled(id)) << Spec(id).name();
}

TEST_F(FormModel, DiagnosticComputerGovernsAntiTamper) {
  form.SetFlag(AntiTamper, true);
  form.SetFlag(DiagnosticComputerBox, false);
  EXPECT_FALSE(in().AntiTamper);
  EXPECT_FALSE(form.Enabled(AntiTamper));
  // Checking the computer again enables the anti-tamper but does not bring its flag back.
  form.SetFlag(DiagnosticComputerBox, true);
  EXPECT_FALSE(in().AntiTamper);
  EXPECT_TRUE(form.Enabled(AntiTamper));
}

TEST_F(FormModel, UncheckingTheHUDLinkRunsTheTinyComputerRuleOnTheWay) {
  form.SetFlag(TinyComputer, true);
  form.SetChoice(TargetingSoftware, 2);
  form.SetFlag(MicroRadio, true);
  // The features are handled one after another, each cleared and then disabled. Clearing the tiny
  // computer runs its own rule in the middle, so the software is reset and disabled before the
  // tiny computer itself is disabled.
  EXPECT_EQ(HeardDuring([&] { form.SetFlag(HUDLinkBox, false); }),
            (Events{"value HUDLinkBox", "enabled DataChip", "enabled GreenEyes", "value HUDCable",
                    "enabled HUDCable", "value MicroRadio", "enabled MicroRadio",
                    "enabled SecureEncryption", "value TinyComputer", "value TargetingSoftware",
                    "enabled TargetingSoftware", "enabled TinyComputer"}));
  for (ControlId id : kHUDLinkFeatures) {
    EXPECT_FALSE(in().*Spec(id).flag) << Spec(id).name();
    EXPECT_FALSE(form.Enabled(id)) << Spec(id).name();
  }
  EXPECT_EQ(in().TargetingSoftware, 0);
  EXPECT_FALSE(form.Enabled(TargetingSoftware));

  form.SetFlag(HUDLinkBox, true);
  for (ControlId id : kHUDLinkFeatures) {
    EXPECT_FALSE(in().*Spec(id).flag) << Spec(id).name();
    EXPECT_TRUE(form.Enabled(id)) << Spec(id).name();
  }
  // The link does not enable the software directly. That takes the tiny computer, which is still
  // unchecked after the link returns.
  EXPECT_FALSE(form.Enabled(TargetingSoftware));
  form.SetFlag(TinyComputer, true);
  EXPECT_TRUE(form.Enabled(TargetingSoftware));
}

// In the second case the tiny computer is never checked, so unchecking the link does not change it
// and its rule gets no trigger that way. The software, set to 2 while disabled, must be reset even
// so.
TEST_F(FormModel, SoftwareResetAndDisabledWithoutTheComputerOrTheLink) {
  struct Case {
    const char* name;
    bool tinyComputer;
    ControlId unchecked;
  };
  const Case cases[] = {
      {"tiny computer unchecked", true, TinyComputer},
      {"HUD link unchecked, software set without the computer", false, HUDLinkBox}};
  for (const Case& c : cases) {
    DesignForm f;
    f.SetFlag(TinyComputer, c.tinyComputer);
    f.SetChoice(TargetingSoftware, 2);
    f.SetFlag(c.unchecked, false);
    EXPECT_EQ(f.Inputs().TargetingSoftware, 0) << c.name;
    EXPECT_FALSE(f.Enabled(TargetingSoftware)) << c.name;
  }
}

TEST_F(FormModel, DisabledControlKeepsItsValueAndCanBeSetByTheProgram) {
  form.SetFlag(HUDLinkBox, false);
  // Being disabled does not block the setter. The value is stored with one event, and no rule puts
  // it back.
  EXPECT_EQ(HeardDuring([&] { form.SetChoice(TargetingSoftware, 2); }),
            Events{"value TargetingSoftware"});
  EXPECT_EQ(in().TargetingSoftware, 2);
  EXPECT_FALSE(form.Enabled(TargetingSoftware));
}

TEST_F(FormModel, SupportedRoFLabelFollowsTheGenerator) {
  // Generators 4, 5 and 6 have ranges of their own; the rest, -1 included, give 1. All cases run
  // on one form, so the label also has to return to 1 after each longer range.
  const std::pair<int, const char*> cases[] = {
      {4, "Supported RoF: 2-3"}, {0, "Supported RoF: 1"},     {5, "Supported RoF: 4-10"},
      {1, "Supported RoF: 1"},   {6, "Supported RoF: 11-20"}, {2, "Supported RoF: 1"},
      {4, "Supported RoF: 2-3"}, {3, "Supported RoF: 1"},     {-1, "Supported RoF: 1"},
  };
  for (const auto& [generator, label] : cases) {
    form.SetChoice(GeneratorBox, generator);
    EXPECT_EQ(form.MaxRoFLabel(), label) << generator;
  }
  // The last case left the generator at -1, which already shows "Supported RoF: 1". Going to 0
  // changes the value but not the text, so no label event follows.
  EXPECT_EQ(HeardDuring([&] { form.SetChoice(GeneratorBox, 0); }), Events{"value GeneratorBox"})
      << "the same label text is no change";
}

// A text control holds one line of at most kMaxTextLength characters (UTF-16
// code units), however the text is set: typed, by the program, from a file.
TEST(FormText, AControlHoldsOneLineOfAtMostTheLongestText) {
  const std::string longest(kMaxTextLength, 'n');
  const std::pair<std::string, std::string> cases[] = {
      {"Line one\nDamEdit=99\r\n# three\n", "Line one DamEdit=99  # three "},
      {"\r", " "},
      {longest + "more", longest},
      {std::string(kMaxTextLength - 1, 'n') + "\u00e9",
       std::string(kMaxTextLength - 1, 'n') + "\u00e9"},
      {std::string(kMaxTextLength - 1, 'n') + "\U0001F600", std::string(kMaxTextLength - 1, 'n')},
      {std::string(kMaxTextLength - 2, 'n') + "\U0001F600",
       std::string(kMaxTextLength - 2, 'n') + "\U0001F600"},
  };
  for (const auto& [text, held] : cases) {
    DesignForm form;
    form.SetText(NameEdit, text);
    EXPECT_EQ(form.Inputs().NameEdit, held) << text.size();
    // Typing into a number edit follows the same limits, and the text is kept although it is no
    // number.
    form.TypeText(RoFEdit, text);
    EXPECT_EQ(form.Inputs().RoFEdit, held) << text.size();
  }
}

}  // namespace
}  // namespace ferrovane
