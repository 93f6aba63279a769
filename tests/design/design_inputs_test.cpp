/*
 * Checks the table of form controls, kControls, against the DesignInputs fields it describes. A
 * ControlSpec gives a control's id, kind, texts and a member pointer to its field, and the
 * accessors VisitField, SameValue, CopyValue and ValueText work on any control through it. The
 * expected names, items and start values are written out here by hand, while loops over the table
 * apply the general rules to every control. A change to a control's texts, items or start value
 * therefore usually needs a matching change here.
 */
#include "design/design_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace ferrovane {
namespace {

TEST(ControlsTable, NamesAreUniqueAndFindable) {
  std::set<std::string_view> names;
  for (const ControlSpec& spec : kControls) {
    EXPECT_TRUE(names.insert(spec.name()).second) << spec.name();
    // Addresses are compared, not contents: both lookups must lead to this very entry. For Spec
    // this fails as soon as two entries share an id or an id leads to the wrong row.
    EXPECT_EQ(FindControl(spec.name()), &spec);
    EXPECT_EQ(&Spec(spec.id), &spec);
  }
  // Lookup is case-sensitive, and an unknown name gives a null pointer.
  EXPECT_EQ(FindControl("nameedit"), nullptr);
}

TEST(ControlsTable, StartValuesOfTheForm) {
  const DesignInputs in;
  EXPECT_EQ(in.NameEdit, "");
  EXPECT_EQ(in.DamEdit, "");
  EXPECT_EQ(in.TLEdit, "10");
  EXPECT_EQ(in.RoFEdit, "1");
  EXPECT_EQ(in.DFEdit, "1");
  EXPECT_EQ(in.CellNumberEdit, "1");
  EXPECT_EQ(in.CellTL, "10");
  EXPECT_EQ(in.ArbWeight, "0");
  EXPECT_EQ(in.ArbCF, "0");
  EXPECT_EQ(in.GraviticFocusEdit, "0");
  // For a choice, -1 means that no item is selected; other values are positions in its item list,
  // so GeneratorBox 3 is "Single Shot" and CellTypeBox 2 is "C".
  EXPECT_EQ(in.ConfigurationBox, -1);
  EXPECT_EQ(in.FocalArrayBox, -1);
  EXPECT_EQ(in.BeamTypeBox, -1);
  EXPECT_EQ(in.GeneratorBox, 3);
  EXPECT_EQ(in.CellTypeBox, 2);
  EXPECT_EQ(in.TargetingSoftware, 0);
  // Flags missing from this set must start unchecked, so a new flag that starts checked has to be
  // added here.
  const std::set<std::string_view> checked = {"HUDLinkBox",
                                              "MultispectralLaserSightBox",
                                              "RecognitionGripBox",
                                              "DiagnosticComputerBox",
                                              "IronSightsBox",
                                              "RGPalm",
                                              "HUDCable"};
  for (const ControlSpec& spec : kControls) {
    // The kind is tested first because `flag` is the member pointer for flag controls; the other
    // kinds use `text` or `choice`.
    if (spec.kind == ControlKind::Flag) {
      EXPECT_EQ(in.*spec.flag, checked.contains(spec.name())) << spec.name();
    }
    // TargetingSoftware is the one control that starts disabled, though it already has item 0,
    // "None", selected.
    EXPECT_EQ(spec.startsEnabled, spec.name() != "TargetingSoftware") << spec.name();
  }
}

// The items of every choice, whole, as the rules list them.
TEST(ControlsTable, ChoiceItems) {
  using Items = std::vector<std::string_view>;
  // The order within each list matters as much as the wording, because the inputs store an item as
  // its index.
  const std::pair<ControlId, Items> choices[] = {
      {ControlId::ConfigurationBox, {"Beamer", "Pistol", "SMG", "Staff", "Rifle", "Cannon"}},
      {ControlId::FocalArrayBox,
       {"Tiny", "Very Small", "Small", "Medium", "Large", "Very Large", "Extremely Large"}},
      {ControlId::GeneratorBox,
       {"10-second Charge", "5-second Charge", "3-second Charge", "Single Shot", "Semi-Auto",
        "Light Automatic", "Heavy Automatic"}},
      {ControlId::MuzzleBox,
       {"None", "Compensator (TL6) (VM76)", "Flash Hider (TL6) (VM76)", "Muzzle Port (TL7) (VM77)",
        "Zero-G Compensator (TL9) (W55-7)"}},
      {ControlId::CellTypeBox, {"A", "B", "C", "D", "E", "F"}},
      {ControlId::CamouflageBox,
       {"None", "Weapon Camouflage (TL6) (VM76)", "Programmable Camouflage (TL9) (ZQ99)",
        "Thermo-Optic Chameleon Surface (TL9) (ZQ98)",
        "Multispectral Chameleon Surface (TL10) (ZQ99)",
        "Dynamic Multispectral Chameleon Surface (TL11) (ZQ99)",
        "Ultimate Chameleon Surface (TL12) (ZQ99)"}},
      {ControlId::BeamTypeBox,
       {"Laser (TL9)",
        "Force Beam (TL10^)",
        "Blaster (TL10/11)",
        "Neutral Particle Beam (TL10/11)",
        "Rainbow Laser (TL11)",
        "X-Ray Laser (TL11)",
        "Graviton Beam (TL11^)",
        "Pulsar (TL11/12)",
        "Graser (TL12)",
        "Plasma Gun (TL10^)",
        "Plasma Flamer (TL9^)",
        "Plasma Lance (TL10^)",
        "Freeze Ray (TL9^)",
        "High-Output Pulse Laser (TL10)",
        "Electrolaser (TL9)",
        "Sonic Screamer (TL9^)",
        "Sonic Stunner (TL10)",
        "Neural Disruptor (TL11^)",
        "Mind Disruptor (TL12^)",
        "Disintegrator (TL12^)",
        "Singularity Beam (TL11^)"}},
      {ControlId::QualityAccurate,
       {"Normal", "Fine (only if base Acc 2+)", "Very Fine (only if base Acc 4+)", "Cheap"}},
      {ControlId::QualityReliable, {"Normal", "Fine", "Very Fine", "Cheap"}},
      {ControlId::TargetingSoftware, {"None", "+1 (Complexity 3)", "+2 (Complexity 4)"}},
      {ControlId::StylingBox, {"None", "+1", "+2", "+3"}},
  };
  // Adds 1 for every choice in the table, so that a choice added there but not listed above fails
  // the test.
  std::size_t choiceCount = 0;
  for (const ControlSpec& spec : kControls) choiceCount += spec.kind == ControlKind::Choice;
  EXPECT_EQ(choiceCount, std::size(choices));
  for (const auto& [id, items] : choices) {
    Items listed;
    // Copied into a vector because the control holds an ItemList, which is then compared with the
    // expected items as a whole.
    for (const std::string_view item : Spec(id).items) listed.push_back(item);
    EXPECT_EQ(listed, items) << Spec(id).name();
  }
}

// The texts are kept in one array of characters: each control's texts,
// from the first control to the last, read back as declared.
TEST(ControlsTable, TextsOfEachControlAsDeclared) {
  // An empty caption or box means that the control has none; DFEdit, for example, has a box but no
  // caption.
  struct Case {
    ControlId id;
    std::string_view name, caption, box, startText;
  };
  const Case cases[] = {
      {ControlId::NameEdit, "NameEdit", "Weapon Name", "", ""},
      {ControlId::TLEdit, "TLEdit", "TL", "", "10"},
      {ControlId::RealisticPlasmaRange, "RealisticPlasmaRange", "\"Realistic\" Plasma Range",
       "Plasma Gun Features", ""},
      {ControlId::DFEdit, "DFEdit", "", "Plasma Gun Features", "1"},
      {ControlId::TargetingSoftware, "TargetingSoftware", "Targeting Software", "HUD Link Features",
       ""},
      {ControlId::StylingBox, "StylingBox", "Styling", "", ""},
  };
  for (const Case& c : cases) {
    const ControlSpec& spec = Spec(c.id);
    EXPECT_EQ(spec.name(), c.name);
    EXPECT_EQ(spec.caption(), c.caption) << c.name;
    EXPECT_EQ(spec.box(), c.box) << c.name;
    EXPECT_EQ(spec.startText(), c.startText) << c.name;
  }
  const DesignInputs in;
  for (const ControlSpec& spec : kControls) {
    // For a text control the start text must equal the default of its field, so the two cannot
    // drift apart. Flags and choices must have an empty start text. The view points into `in`,
    // which outlives the loop.
    const std::string_view start =
        spec.kind == ControlKind::Text ? std::string_view(in.*spec.text) : std::string_view();
    EXPECT_EQ(spec.startText(), start) << spec.name();
  }
}

TEST(ControlsTable, EveryItemListReadsBackItsItemsInOrder) {
  // Pairs each packed list with the plain array of texts it must reproduce, by size, by iteration
  // and by index.
  const std::pair<ItemList, std::span<const std::string_view>> lists[] = {
      {kConfigurationItems, kConfigurationItemTexts},
      {kFocalArrayItems, kFocalArrayItemTexts},
      {kGeneratorItems, kGeneratorItemTexts},
      {kMuzzleItems, kMuzzleItemTexts},
      {kCellTypeItems, kCellTypeItemTexts},
      {kCamouflageItems, kCamouflageItemTexts},
      {kBeamTypeItems, kBeamTypeItemTexts},
      {kQualityAccurateItems, kQualityAccurateItemTexts},
      {kQualityReliableItems, kQualityReliableItemTexts},
      {kTargetingSoftwareItems, kTargetingSoftwareItemTexts},
      {kStylingItems, kStylingItemTexts}};
  for (const auto& [items, texts] : lists) {
    // Stops the test on a size mismatch, since the loop below indexes `items` up to the size of
    // `texts`.
    ASSERT_EQ(items.size(), texts.size()) << texts.front();
    EXPECT_FALSE(items.empty());
    std::vector<std::string_view> iterated(items.begin(), items.end());
    EXPECT_TRUE(std::ranges::equal(iterated, texts)) << texts.front();
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(items[i], texts[i]);
  }
  // A text control has an empty item list, so code can read `items` without checking the kind
  // first.
  EXPECT_TRUE(Spec(ControlId::NameEdit).items.empty());
  EXPECT_EQ(Spec(ControlId::MuzzleBox).items[4], "Zero-G Compensator (TL9) (W55-7)");
}

// Another value than the one the control has, of the control's kind.
void ChangeValue(const ControlSpec& spec, DesignInputs& inputs) {
  // VisitField passes the control's field to the lambda that takes its type. Each result is sure
  // to differ from the start value: a text grows by one character, a flag flips, and a choice
  // moves up by one, from -1 to 0 for instance.
  VisitField(spec, inputs,
             Overloaded{[](std::string& text) { text += 'x'; }, [](bool& flag) { flag = !flag; },
                        [](int& choice) { ++choice; }});
}

TEST(ControlAccessors, EveryControlIsCopiedAndComparedOnItsOwn) {
  const DesignInputs start;
  for (const ControlSpec& spec : kControls) {
    // A fresh object for each control keeps the difference from `start` down to a single field.
    DesignInputs changed;
    ChangeValue(spec, changed);
    // Fails if the equality operator leaves this field out.
    EXPECT_FALSE(changed == start) << spec.name();
    // Compares every control with every other: only the changed one may differ. Two entries
    // pointing at the same field would show up here, as changing one would change both.
    for (const ControlSpec& other : kControls) {
      EXPECT_EQ(SameValue(other, changed, start), other.id != spec.id)
          << spec.name() << " changed, " << other.name() << " compared";
    }
    // The copy begins with start values, so it can equal `changed` only if CopyValue wrote exactly
    // the field that was changed.
    DesignInputs copy;
    CopyValue(spec, changed, copy);
    EXPECT_TRUE(copy == changed) << spec.name();
  }
}

TEST(ControlAccessors, ValueTextAsADesignFileWritesIt) {
  DesignInputs in;
  // The text holds spaces and an equals sign to show that neither is escaped or trimmed.
  in.NameEdit = "Ray = 2";
  in.SuperBox = true;
  in.BeamTypeBox = 20;
  struct Case {
    const char* name;
    ControlId id;
    std::string_view text;
  };
  // Flags are written as 1 or 0 and choices as their decimal index rather than the item's text, so
  // reordering a choice's items changes what a stored index means. No selection is written as -1.
  const Case cases[] = {{"text verbatim", ControlId::NameEdit, "Ray = 2"},
                        {"checked flag", ControlId::SuperBox, "1"},
                        {"unchecked flag", ControlId::HeavyCheapBox, "0"},
                        {"choice index", ControlId::BeamTypeBox, "20"},
                        {"no item selected", ControlId::ConfigurationBox, "-1"}};
  for (const Case& c : cases) EXPECT_EQ(ValueText(Spec(c.id), in), c.text) << c.name;
}

}  // namespace
}  // namespace ferrovane
