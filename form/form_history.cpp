/*
 * Keeps whole form states in a deque and lets undo and redo move `current_` over them, while a new
 * step first cuts off the states after it. Steps of one document share it by pointer, so a changed
 * file or saved serial shows in all of them.
 */
#include "form/form_history.h"

namespace ferrovane {

FormState StartFormState() {
  FormState state;
  for (const ControlSpec& spec : kControls) {
    state.enabled[static_cast<std::size_t>(spec.id)] = spec.startsEnabled;
  }
  return state;
}

FormHistory::FormHistory(FormState start) {
  steps_.push_back({std::move(start), nextSerial_++, std::make_shared<Document>()});
  MarkSaved();
}

void FormHistory::Add(const FormState& state, std::optional<ControlId> typedInto) {
  const bool merges = typedInto && typing_ == typedInto;
  // A step that ends where the form stood, its changes undone by its own
  // rules or values set as they were, is no step to undo.
  if (!merges && steps_[current_].state == state) return;
  if (merges) {
    steps_.resize(current_ + 1);
    steps_.back().state = state;
    if (steps_[current_ - 1].state == state) DropTypedStep();
    return;
  }
  Push(state, steps_[current_].document);
  typing_ = typedInto;
}

void FormHistory::AddDocument(const FormState& state, std::string file, bool saved) {
  EndTyping();
  if (saved && steps_[current_].state == state && File() == file && IsAtSavedState()) return;
  Push(state, std::make_shared<Document>(Document{std::move(file), std::nullopt}));
  if (saved) MarkSaved();
}

void FormHistory::Push(const FormState& state, std::shared_ptr<Document> document) {
  steps_.resize(current_ + 1);
  steps_.push_back({state, nextSerial_++, std::move(document)});
  ++current_;
  // The start state comes on top of the limit: the 1002nd state drops the oldest, and `current_`
  // goes from 1001 back to 1000.
  if (steps_.size() <= kStepLimit + 1) return;
  steps_.pop_front();
  --current_;
}

void FormHistory::DropTypedStep() {
  steps_.pop_back();
  --current_;
  // The current step is now the one before the typing; merging further keystrokes would overwrite
  // it.
  typing_.reset();
}

const FormState& FormHistory::Undo() {
  EndTyping();
  return steps_[--current_].state;
}

const FormState& FormHistory::Redo() {
  EndTyping();
  return steps_[++current_].state;
}

void FormHistory::ForgetFile() {
  Document& document = *steps_[current_].document;
  document.file.clear();
  document.savedStep.reset();
}

void FormHistory::MarkSaved() {
  // Typing merged into this step would keep its serial, so the changed state would still count as
  // saved.
  EndTyping();
  steps_[current_].document->savedStep = steps_[current_].serial;
}

bool FormHistory::IsAtSavedState() const {
  // An unset `savedStep` equals no serial, so after ForgetFile no step counts as saved.
  return steps_[current_].document->savedStep == steps_[current_].serial;
}

}  // namespace ferrovane
