// The control rules: they keep the features of a governing control consistent
// with it, keep the two quality groups from both being "Cheap", and show the
// rate of fire the generator supports.

#include <string_view>

#include "design/choice_items.h"
#include "form/design_form.h"

namespace ferrovane {

namespace {

// "Normal" of a quality group, "None" of the targeting software.
constexpr int kFirstItem = 0;

// Clearing and enabling follow the order of this list, so listeners hear the changes in it.
constexpr ControlId kRecognitionGripFeatures[] = {
    ControlId::RGPalm, ControlId::RGVoice, ControlId::RGIFF, ControlId::RGGPS, ControlId::RGGlove};
constexpr ControlId kDiagnosticComputerFeatures[] = {ControlId::AntiTamper};
// TargetingSoftware is left out because it waits for TinyComputer; checking HUDLinkBox must not
// enable it.
constexpr ControlId kHUDLinkFeatures[] = {ControlId::DataChip,         ControlId::GreenEyes,
                                          ControlId::HUDCable,         ControlId::MicroRadio,
                                          ControlId::SecureEncryption, ControlId::TinyComputer};

// MaxRoFLabel by GeneratorBox item.
constexpr std::string_view kSupportedRoF[] = {
    "Supported RoF: 1",   "Supported RoF: 1",    "Supported RoF: 1",    "Supported RoF: 1",
    "Supported RoF: 2-3", "Supported RoF: 4-10", "Supported RoF: 11-20"};

}  // namespace

// ValueChanged calls this once the listeners have heard of the new value. A control without an
// entry in kRules simply has no rule. A handler may set other controls, which leads back here for
// them; the chain ends because a setter returns early when the control already has the value asked
// for.
void DesignForm::RunRule(ControlId id) {
  struct Rule {
    ControlId control;
    void (DesignForm::*handler)();
  };
  static constexpr Rule kRules[] = {
      {ControlId::QualityAccurate, &DesignForm::QualityAccurateClick},
      {ControlId::QualityReliable, &DesignForm::QualityReliableClick},
      {ControlId::RecognitionGripBox, &DesignForm::RecognitionGripBoxClick},
      {ControlId::DiagnosticComputerBox, &DesignForm::DiagnosticComputerBoxClick},
      {ControlId::HUDLinkBox, &DesignForm::HUDLinkBoxClick},
      {ControlId::TinyComputer, &DesignForm::TinyComputerClick},
      {ControlId::GeneratorBox, &DesignForm::GeneratorBoxClick},
  };
  for (const Rule& rule : kRules) {
    if (rule.control == id) (this->*rule.handler)();
  }
}

void DesignForm::QualityAccurateClick() {
  if (state_.inputs.QualityAccurate == kCheap) {
    // If this changes QualityReliable, its own rule runs inside this call, finds an item other
    // than kCheap and enables QualityAccurate, so the group just set to kCheap stays usable.
    ClearAndDisable(ControlId::QualityReliable);
  } else {
    SetEnabled(ControlId::QualityReliable, true);
  }
}

void DesignForm::QualityReliableClick() {
  if (state_.inputs.QualityReliable == kCheap) {
    ClearAndDisable(ControlId::QualityAccurate);
  } else {
    SetEnabled(ControlId::QualityAccurate, true);
  }
}

void DesignForm::RecognitionGripBoxClick() {
  FollowGoverningBox(state_.inputs.RecognitionGripBox, kRecognitionGripFeatures);
}

void DesignForm::DiagnosticComputerBoxClick() {
  FollowGoverningBox(state_.inputs.DiagnosticComputerBox, kDiagnosticComputerFeatures);
}

void DesignForm::HUDLinkBoxClick() {
  FollowGoverningBox(state_.inputs.HUDLinkBox, kHUDLinkFeatures);
  // Unchecking TinyComputer above clears TargetingSoftware through TinyComputerClick, but a
  // TinyComputer that was already unchecked runs no rule, so an item set without it would
  // otherwise stay.
  if (!state_.inputs.HUDLinkBox) ClearAndDisable(ControlId::TargetingSoftware);
}

void DesignForm::TinyComputerClick() {
  if (state_.inputs.TinyComputer) {
    SetEnabled(ControlId::TargetingSoftware, true);
  } else {
    ClearAndDisable(ControlId::TargetingSoftware);
  }
}

void DesignForm::GeneratorBoxClick() {
  const int generator = state_.inputs.GeneratorBox;
  // An index outside the table leaves the label as it was; item 5 gives "Supported RoF: 4-10".
  if (generator >= 0 && generator < static_cast<int>(std::size(kSupportedRoF))) {
    SetMaxRoFLabel(std::string(kSupportedRoF[static_cast<std::size_t>(generator)]));
  }
}

void DesignForm::FollowGoverningBox(bool checked, std::span<const ControlId> features) {
  for (ControlId feature : features) {
    if (checked) {
      SetEnabled(feature, true);
    } else {
      ClearAndDisable(feature);
    }
  }
}

// Takes boxes and item groups: whatever is not a Flag is treated as a choice, so a text control
// must not be passed. Clearing goes through the setters, so the cleared control's own rule runs
// too, and listeners hear of the new value before the disabling.
void DesignForm::ClearAndDisable(ControlId id) {
  if (Spec(id).kind == ControlKind::Flag) {
    SetFlag(id, false);
  } else {
    SetChoice(id, kFirstItem);
  }
  SetEnabled(id, false);
}

}  // namespace ferrovane
