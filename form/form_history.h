#pragma once

// The undo history of the design form: the state after every step, from the
// start state on, and where the form stands in it.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "design/design_inputs.h"

namespace ferrovane {

// Everything a step can change: the values, the enabled states and the
// "Supported RoF" label.
struct FormState {
  DesignInputs inputs;
  std::array<bool, kControlCount> enabled{};
  std::string maxRoFLabel = "Supported RoF:";

  friend bool operator==(const FormState& a, const FormState& b) = default;
};

// The start state: start values and enabled states, the label unset.
FormState StartFormState();

class FormHistory {
 public:
  // The oldest steps are forgotten beyond this many.
  static constexpr std::size_t kStepLimit = 1000;

  explicit FormHistory(FormState start) { states_.push_back(std::move(start)); }

  // A step that ended at `state`. Steps typed into the same edit, one after
  // the other, merge into one until EndTyping; `typedInto` is that edit.
  // Typing that ends where it began leaves no step, nor does a step that
  // ends where the form stood.
  void Add(const FormState& state, std::optional<ControlId> typedInto);
  void EndTyping() { typing_.reset(); }

  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }
  // The state to go back or forward to; call only when CanUndo or CanRedo.
  const FormState& Undo();
  const FormState& Redo();

  void MarkSaved();
  bool IsAtSavedState() const { return saved_ == current_; }

 private:
  void DropTypedStep();

  std::deque<FormState> states_;
  std::size_t current_ = 0;
  std::optional<std::size_t> saved_ = 0;
  // The edit the current step was typed into while its typing may go on.
  std::optional<ControlId> typing_;
};

}  // namespace ferrovane
