#include "design/design_inputs.h"

#include <gtest/gtest.h>

#include <set>

namespace ferrovane {
namespace {

TEST(ControlsTable, NamesAreUniqueAndFindable) {
  std::set<std::string_view> names;
  for (const ControlSpec& spec : kControls) {
    EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
    EXPECT_EQ(FindControl(spec.name), &spec);
    EXPECT_EQ(&Spec(spec.id), &spec);
  }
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
  EXPECT_EQ(in.ConfigurationBox, -1);
  EXPECT_EQ(in.FocalArrayBox, -1);
  EXPECT_EQ(in.BeamTypeBox, -1);
  EXPECT_EQ(in.GeneratorBox, 3);
  EXPECT_EQ(in.CellTypeBox, 2);
  EXPECT_EQ(in.TargetingSoftware, 0);
  const std::set<std::string_view> checked = {"HUDLinkBox",
                                              "MultispectralLaserSightBox",
                                              "RecognitionGripBox",
                                              "DiagnosticComputerBox",
                                              "IronSightsBox",
                                              "RGPalm",
                                              "HUDCable"};
  for (const ControlSpec& spec : kControls) {
    if (spec.kind == ControlKind::Flag) {
      EXPECT_EQ(in.*spec.flag, checked.contains(spec.name)) << spec.name;
    }
    EXPECT_EQ(spec.startsEnabled, spec.name != "TargetingSoftware") << spec.name;
  }
}

TEST(ControlsTable, ChoiceItems) {
  EXPECT_EQ(Spec(ControlId::BeamTypeBox).items.size(), 21u);
  EXPECT_EQ(Spec(ControlId::BeamTypeBox).items[20], "Singularity Beam (TL11^)");
  EXPECT_EQ(Spec(ControlId::CamouflageBox).items.size(), 7u);
  EXPECT_EQ(Spec(ControlId::GeneratorBox).items[3], "Single Shot");
  EXPECT_EQ(Spec(ControlId::QualityAccurate).items[2], "Very Fine (only if base Acc 4+)");
  EXPECT_EQ(Spec(ControlId::TargetingSoftware).items[2], "+2 (Complexity 4)");
}

// Another value than the one the control has, of the control's kind.
void ChangeValue(const ControlSpec& spec, DesignInputs& inputs) {
  VisitField(spec, inputs,
             Overloaded{[](std::string& text) { text += 'x'; }, [](bool& flag) { flag = !flag; },
                        [](int& choice) { ++choice; }});
}

TEST(ControlAccessors, EveryControlIsCopiedAndComparedOnItsOwn) {
  const DesignInputs start;
  for (const ControlSpec& spec : kControls) {
    DesignInputs changed;
    ChangeValue(spec, changed);
    EXPECT_FALSE(changed == start) << spec.name;
    for (const ControlSpec& other : kControls) {
      EXPECT_EQ(SameValue(other, changed, start), other.id != spec.id)
          << spec.name << " changed, " << other.name << " compared";
    }
    DesignInputs copy;
    CopyValue(spec, changed, copy);
    EXPECT_TRUE(copy == changed) << spec.name;
  }
}

TEST(ControlAccessors, ValueTextAsADesignFileWritesIt) {
  DesignInputs in;
  in.NameEdit = "Ray = 2";
  in.SuperBox = true;
  in.BeamTypeBox = 20;
  struct Case {
    const char* name;
    ControlId id;
    std::string_view text;
  };
  const Case cases[] = {{"text verbatim", ControlId::NameEdit, "Ray = 2"},
                        {"checked flag", ControlId::SuperBox, "1"},
                        {"unchecked flag", ControlId::HeavyCheapBox, "0"},
                        {"choice index", ControlId::BeamTypeBox, "20"},
                        {"no item selected", ControlId::ConfigurationBox, "-1"}};
  for (const Case& c : cases) EXPECT_EQ(ValueText(Spec(c.id), in), c.text) << c.name;
}

}  // namespace
}  // namespace ferrovane
