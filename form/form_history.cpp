#include "form/form_history.h"

namespace ferrovane {

FormState StartFormState() {
  FormState state;
  for (const ControlSpec& spec : kControls) {
    state.enabled[static_cast<std::size_t>(spec.id)] = spec.startsEnabled;
  }
  return state;
}

void FormHistory::Add(const FormState& state, std::optional<ControlId> typedInto) {
  const bool merges = typedInto && typing_ == typedInto;
  // A step that ends where the form stood, its changes undone by its own
  // rules or values set as they were, is no step to undo.
  if (!merges && states_[current_] == state) return;
  states_.resize(current_ + 1);
  if (saved_ > current_) saved_.reset();
  if (merges) {
    states_.back() = state;
    if (states_[current_ - 1] == state) DropTypedStep();
    return;
  }
  typing_ = typedInto;
  states_.push_back(state);
  ++current_;
  if (states_.size() <= kStepLimit + 1) return;
  states_.pop_front();
  --current_;
  saved_ = saved_ > 0 ? std::optional(*saved_ - 1) : std::nullopt;
}

void FormHistory::DropTypedStep() {
  states_.pop_back();
  --current_;
  typing_.reset();
}

const FormState& FormHistory::Undo() {
  EndTyping();
  return states_[--current_];
}

const FormState& FormHistory::Redo() {
  EndTyping();
  return states_[++current_];
}

void FormHistory::MarkSaved() {
  EndTyping();
  saved_ = current_;
}

}  // namespace ferrovane
