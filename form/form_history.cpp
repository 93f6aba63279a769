#include "form/form_history.h"

namespace ferrovane {

bool SameControlValue(const ControlSpec& spec, const DesignInputs& a, const DesignInputs& b) {
  switch (spec.kind) {
    case ControlKind::Text:
      return a.*spec.text == b.*spec.text;
    case ControlKind::Flag:
      return a.*spec.flag == b.*spec.flag;
    case ControlKind::Choice:
      return a.*spec.choice == b.*spec.choice;
  }
  return false;
}

void CopyControlValue(const ControlSpec& spec, const DesignInputs& from, DesignInputs& to) {
  switch (spec.kind) {
    case ControlKind::Text:
      to.*spec.text = from.*spec.text;
      return;
    case ControlKind::Flag:
      to.*spec.flag = from.*spec.flag;
      return;
    case ControlKind::Choice:
      to.*spec.choice = from.*spec.choice;
      return;
  }
}

FormState StartFormState() {
  FormState state;
  for (const ControlSpec& spec : kControls) {
    state.enabled[static_cast<std::size_t>(spec.id)] = spec.startsEnabled;
  }
  return state;
}

bool operator==(const FormState& a, const FormState& b) {
  if (a.enabled != b.enabled || a.maxRoFLabel != b.maxRoFLabel) return false;
  for (const ControlSpec& spec : kControls) {
    if (!SameControlValue(spec, a.inputs, b.inputs)) return false;
  }
  return true;
}

void FormHistory::Add(const FormState& state, std::optional<ControlId> typedInto) {
  states_.resize(current_ + 1);
  if (saved_ > current_) saved_.reset();
  if (typedInto && typing_ == typedInto) {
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
