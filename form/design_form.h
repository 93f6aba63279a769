#pragma once

// The design form without any toolkit: the value and enabled state of every
// control, the control rules, the Randomize command and the undo history.
// The Qt window is a view of this model; the CLI drives it too.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "design/design_inputs.h"
#include "form/form_history.h"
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
  using Listener = std::function<void(const FormChange&)>;

  // Every control at its start value; no rule runs.
  DesignForm();

  // The record a design run takes.
  const DesignInputs& Inputs() const { return state_.inputs; }
  bool Enabled(ControlId id) const { return state_.enabled[Index(id)]; }
  const std::string& MaxRoFLabel() const { return state_.maxRoFLabel; }

  // One step of the undo history: every change from the outermost Step's
  // start to its end, the control rules' own changes included. A change made
  // outside any Step is a step of its own.
  class Step {
   public:
    explicit Step(DesignForm& form) : form_(form) { form_.BeginStep(); }
    ~Step() { form_.EndStep(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    DesignForm& form_;
  };

  // A change of a control's value, by the user or by the program. Setting
  // the value a control already has does nothing; otherwise listeners are
  // told and then the control's rule, if it has one, runs inside the change.
  // A text control holds one line: each CR and LF becomes a blank, and a
  // text longer than kMaxTextLength characters is cut to it.
  void SetText(ControlId id, std::string text);
  void SetFlag(ControlId id, bool checked);
  void SetChoice(ControlId id, int index);
  // Sets the control to the value its field has in `values`, as the setter
  // of its kind does.
  void SetValueFrom(ControlId id, const DesignInputs& values);
  // The user typing in an edit: SetText, in one step with the typing that
  // went before in the same edit, until EndTyping (the edit losing the focus).
  void TypeText(ControlId id, std::string text);
  void EndTyping() { history_.EndTyping(); }

  // Every control back to its start value and enabled state and the label
  // to its start text, as a new form has them (the New command), as one
  // step that starts a new document of no file; no rule runs.
  void Reset();
  // The Open command: the start state, then the fields of the design file
  // in file order as a user sets them, as one step that starts a new
  // document of `file`. Numbers written with a decimal comma, as windows in
  // some languages once saved them, are read as the numbers meant (see
  // ReadDecimalCommas); the edits so read are returned, and the document
  // then starts modified, so that saving writes them as a design file does.
  // Opened not `saved`, the document starts modified whatever it holds: a
  // design restored from a copy that its file does not hold.
  std::vector<ControlId> Open(const DesignFile& design, std::string file = {}, bool saved = true);

  // The decimal separator of the user's locale, which the real-number edits
  // hold and the Randomize command writes and reads back; "." unless set.
  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  // A design file's inputs as the form holds them, and the form's inputs as
  // a design file holds them: the real-number edits with the form's decimal
  // separator, and with '.'.
  DesignInputs FromFile(DesignInputs inputs) const;
  DesignInputs ForFile() const;

  // Seeds the random generator from the high-resolution clock; returns the
  // seed, with which Randomize(seed) draws the same weapon again.
  std::uint64_t SeedFromClock();
  // The Randomize command, as one step; it re-seeds from the clock first and
  // returns that seed.
  std::uint64_t Randomize();
  // The Randomize command with the generator seeded with `seed` instead.
  void Randomize(std::uint64_t seed);

  // Undo and Redo restore the values, enabled states and label as they were
  // after the step; listeners hear every change they make.
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  void Undo();
  void Redo();
  // Marks the present state as the saved one: IsAtSavedState holds again
  // whenever undo or redo come back to it.
  void MarkSaved();
  bool IsAtSavedState() const { return history_.IsAtSavedState(); }
  // The file of the document the form stands in, as Open, New, Save As and
  // undo and redo over them leave it; empty for a design of no file.
  const std::string& File() const { return history_.File(); }
  // Save As: the design's document is kept in `file` from now on.
  void SetFile(std::string file);
  // The document's file is gone (moved to the trash): the design stays,
  // unsaved, in no file.
  void ForgetFile();

  // Listeners hear of every change of a value, an enabled state or the label.
  void Subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }
  // History listeners hear whenever CanUndo, CanRedo, IsAtSavedState or
  // File may have changed.
  void SubscribeHistory(std::function<void()> listener) {
    historyListeners_.push_back(std::move(listener));
  }

 private:
  static std::size_t Index(ControlId id) { return static_cast<std::size_t>(id); }

  void BeginStep();
  void EndStep();
  void NotifyHistory();
  // Brings every control and the label to `target`, telling the listeners.
  void Restore(const FormState& target);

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

  FormState state_;
  FormHistory history_;
  int stepDepth_ = 0;
  bool stepChanged_ = false;
  // The edit the open step types into, if it is typing.
  std::optional<ControlId> typedInto_;
  // The file of the document the open step starts, if it starts one, and
  // whether that document starts saved.
  std::optional<std::string> newDocument_;
  bool newDocumentSaved_ = true;
  std::vector<Listener> listeners_;
  std::vector<std::function<void()>> historyListeners_;
  std::mt19937_64 random_;
  char decimalSeparator_ = '.';
};

// The fields of a design file in file order, each set the way a user sets
// it, so that the control rules run; real numbers with the form's decimal
// separator.
void ApplyAsUserChanges(const DesignFile& file, DesignForm& form);

// A design as a design file holds it (a variant, a design found) made the
// form's, as one step: every control that differs set the way a user sets
// it, in form order.
void ApplyDesign(const DesignInputs& design, DesignForm& form);

}  // namespace ferrovane
