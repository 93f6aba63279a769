#pragma once

// The undo history of the design form: the state after every step, from the
// start state on, and where the form stands in it. Every step belongs to a
// document: the design as it is kept in one file. Open and New start a new
// one, so that undoing them brings back the document they replaced.
//
// Not a QUndoStack: the form model links no toolkit, so that the CLI, the
// batch engine and the model's tests use it without Qt. It keeps whole
// states rather than commands: a step is whatever a change and the control
// rules it set off left behind, and restoring a state needs no inverse of
// each rule. The window's Undo and Redo actions only call it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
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

  // The start state, as a document of no file, unmodified.
  explicit FormHistory(FormState start);

  // A step that ended at `state`, in the document of the step before. Steps
  // typed into the same edit, one after the other, merge into one until
  // EndTyping; `typedInto` is that edit. Typing that ends where it began
  // leaves no step, nor does a step that ends where the form stood.
  void Add(const FormState& state, std::optional<ControlId> typedInto);
  // A step that starts a new document kept in `file` (empty for none): Open
  // and New, `saved` as it stands unless the file needs writing again. It is
  // a step even where the values stay as they were, unless the document it
  // replaces is unmodified and of the same file, so that nothing would change.
  void AddDocument(const FormState& state, std::string file, bool saved = true);
  void EndTyping() { typing_.reset(); }

  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < steps_.size(); }
  // The state to go back or forward to; call only when CanUndo or CanRedo.
  const FormState& Undo();
  const FormState& Redo();

  // The file of the document the form stands in; empty for a design never
  // saved nor opened.
  const std::string& File() const { return steps_[current_].document->file; }
  // The document is kept in `file` from now on (Save As), in all its steps.
  void SetFile(std::string file) { steps_[current_].document->file = std::move(file); }
  // The document's file is gone: the document is kept in no file, and no
  // state of it is saved.
  void ForgetFile();
  // The present state is the one saved to the document's file.
  void MarkSaved();
  bool IsAtSavedState() const;

 private:
  struct Document {
    std::string file;
    // The serial of the step last saved to the file.
    std::optional<std::uint64_t> savedStep;
  };
  struct Step {
    FormState state;
    // Never reused, so that a saved step that left the history is never
    // mistaken for a later one.
    std::uint64_t serial;
    std::shared_ptr<Document> document;
  };

  void Push(const FormState& state, std::shared_ptr<Document> document);
  void DropTypedStep();

  std::deque<Step> steps_;
  std::size_t current_ = 0;
  std::uint64_t nextSerial_ = 0;
  // The edit the current step was typed into while its typing may go on.
  std::optional<ControlId> typing_;
};

}  // namespace ferrovane
