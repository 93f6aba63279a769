#pragma once

// The design form without any toolkit: the value and enabled state of every
// control, the control rules and the Randomize command. The Qt window is a
// view of this model; the CLI drives it too.

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "design/design_inputs.h"
#include "formats/design_file.h"

namespace ferrovane {

// What changed in the form, for the view to show it.
struct FormChange {
  enum class What { Value, Enabled, MaxRoFLabel };
  What what;
  ControlId id;  // unused for MaxRoFLabel
};

class DesignForm {
 public:
  static constexpr std::string_view kStartMaxRoFLabel = "Supported RoF:";

  using Listener = std::function<void(const FormChange&)>;

  // Every control at its start value; no rule runs.
  DesignForm();

  // The record a design run takes.
  const DesignInputs& Inputs() const { return inputs_; }
  bool Enabled(ControlId id) const { return enabled_[Index(id)]; }
  const std::string& MaxRoFLabel() const { return maxRoFLabel_; }

  // A change of a control's value, by the user or by the program. Setting
  // the value a control already has does nothing; otherwise listeners are
  // told and then the control's rule, if it has one, runs inside the change.
  void SetText(ControlId id, std::string text);
  void SetFlag(ControlId id, bool checked);
  void SetChoice(ControlId id, int index);
  // Sets the control to the value its field has in `values`, as the setter
  // of its kind does.
  void SetValueFrom(ControlId id, const DesignInputs& values);
  // Every control back to its start value and enabled state and the label to
  // its start text, as a new form has them; no rule runs. Listeners hear of
  // each value, state and label that changes.
  void Reset();

  // The decimal separator of the user's locale, for the damage the Randomize
  // command writes and reads back; "." unless set.
  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

  // Seeds the random generator from the high-resolution clock.
  void SeedFromClock();
  // The Randomize command; it re-seeds from the clock first.
  void Randomize();
  // The Randomize command with the generator seeded with `seed` instead.
  void Randomize(std::uint64_t seed);

  // Listeners hear of every change of a value, an enabled state or the label.
  void Subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  static std::size_t Index(ControlId id) { return static_cast<std::size_t>(id); }

  void SetEnabled(ControlId id, bool enabled);
  void SetMaxRoFLabel(std::string text);
  void Notify(FormChange::What what, ControlId id);
  void ValueChanged(ControlId id);
  void RunRule(ControlId id);
  void RandomizeSteps();

  // The control rules, one per governing control; RunRule picks the one of
  // the control that changed.
  void QualityAccurateClick();
  void QualityReliableClick();
  void RecognitionGripBoxClick();
  void DiagnosticComputerBoxClick();
  void HUDLinkBoxClick();
  void TinyComputerClick();
  void GeneratorBoxClick();
  // Enables the features of a checked governing box; for an unchecked one,
  // clears each feature and then disables it.
  void FollowGoverningBox(bool checked, std::span<const ControlId> features);
  // Unchecks a box or resets a group to its first item, then disables it.
  void ClearAndDisable(ControlId id);

  DesignInputs inputs_;
  std::array<bool, kControlCount> enabled_{};
  std::string maxRoFLabel_ = std::string(kStartMaxRoFLabel);
  std::vector<Listener> listeners_;
  std::mt19937_64 random_;
  char decimalSeparator_ = '.';
};

// The file's fields in file order, each set the way a user sets it, so that
// the control rules run.
void ApplyAsUserChanges(const std::vector<FieldValue>& fields, DesignForm& form);

}  // namespace ferrovane
