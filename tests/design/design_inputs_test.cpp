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

TEST(ControlsTable, StartValuesMatchTheInputsRecord) {
  const DesignInputs start;
  for (const ControlSpec& spec : kControls) {
    switch (spec.kind) {
      case ControlKind::Text:
        EXPECT_EQ(start.*spec.text, spec.startText) << spec.name;
        break;
      case ControlKind::Flag:
        EXPECT_EQ(start.*spec.flag, spec.startChecked) << spec.name;
        break;
      case ControlKind::Choice:
        EXPECT_EQ(start.*spec.choice, spec.startIndex) << spec.name;
        EXPECT_LT(spec.startIndex, static_cast<int>(spec.items.size())) << spec.name;
        break;
    }
  }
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

}  // namespace
}  // namespace ferrovane
