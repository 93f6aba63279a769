/*
 * Carries out changes to the form's controls, tells the listeners about them and records them in
 * the undo history. A setter opens a Step, leaves early if the value is unchanged, and otherwise
 * stores it, notifies and runs the control's rule, whose own changes fall into the same step.
 * Steps nest by a depth counter, and only the end of the outermost one writes to the history.
 * Restoring a whole state, as undo, redo, New and Open do, bypasses the setters, so no rule runs
 * over it.
 */
#include "form/design_form.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "form/decimal_separator.h"

namespace ferrovane {

namespace {

const FormState& StartState() {
  // Built on the first call and then shared, so the constructor, Reset and Open all start from the
  // same state.
  static const FormState start = StartFormState();
  return start;
}

// The UTF-16 code units a character takes whose UTF-8 form starts with
// `lead`; none for the bytes that continue a character.
std::size_t Utf16Units(unsigned char lead) {
  constexpr unsigned char kContinuationMask = 0xC0;
  constexpr unsigned char kContinuation = 0x80;
  constexpr unsigned char kFourByteLead = 0xF0;
  if ((lead & kContinuationMask) == kContinuation) return 0;
  return lead >= kFourByteLead ? 2 : 1;
}

// A text as a text control holds it: one line, each line break a blank, and
// at most kMaxTextLength characters (UTF-16 code units, as the window's
// edits count them), cut before the character that would go over.
std::string AsControlText(std::string text) {
  std::ranges::replace_if(
      text, [](char c) { return c == '\n' || c == '\r'; }, ' ');
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    units += Utf16Units(static_cast<unsigned char>(text[at]));
    // Continuation bytes add nothing, so the limit is first passed at a lead byte and the cut
    // never splits a character. A four-byte character met with one unit left counts two and is
    // dropped whole.
    if (units > kMaxTextLength) {
      text.resize(at);
      break;
    }
  }
  return text;
}

}  // namespace

DesignForm::DesignForm() : state_(StartState()), history_(StartState()) {}

void DesignForm::SetText(ControlId id, std::string text) {
  text = AsControlText(std::move(text));
  const Step step(*this);
  std::string& field = state_.inputs.*Spec(id).text;
  if (field == text) return;
  field = std::move(text);
  ValueChanged(id);
}

void DesignForm::SetFlag(ControlId id, bool checked) {
  const Step step(*this);
  bool& field = state_.inputs.*Spec(id).flag;
  if (field == checked) return;
  field = checked;
  ValueChanged(id);
}

void DesignForm::SetChoice(ControlId id, int index) {
  const Step step(*this);
  int& field = state_.inputs.*Spec(id).choice;
  if (field == index) return;
  field = index;
  ValueChanged(id);
}

void DesignForm::SetValueFrom(ControlId id, const DesignInputs& values) {
  VisitField(Spec(id), values,
             Overloaded{[&](const std::string& text) { SetText(id, text); },
                        [&](bool checked) { SetFlag(id, checked); },
                        [&](int index) { SetChoice(id, index); }});
}

namespace {

void SetInFileOrder(const NamedControls& named, const DesignInputs& values, DesignForm& form) {
  for (const ControlId id : named) form.SetValueFrom(id, values);
}

}  // namespace

// Opens no Step of its own: unless the caller holds one, each field that changes becomes a
// separate undo step.
void ApplyAsUserChanges(const DesignFile& file, DesignForm& form) {
  SetInFileOrder(file.named, form.FromFile(file.inputs), form);
}

void ApplyDesign(const DesignInputs& design, DesignForm& form) {
  const DesignInputs values = form.FromFile(design);
  const DesignForm::Step step(form);
  // A rule run by an earlier control may alter a later one; the later one is then compared with
  // its altered value and set again if it differs.
  for (const ControlSpec& spec : kControls) form.SetValueFrom(spec.id, values);
}

DesignInputs DesignForm::FromFile(DesignInputs inputs) const {
  return WithDecimalSeparator(std::move(inputs), '.', decimalSeparator_);
}

DesignInputs DesignForm::ForFile() const {
  return WithDecimalSeparator(state_.inputs, decimalSeparator_, '.');
}

void DesignForm::TypeText(ControlId id, std::string text) {
  const Step step(*this);
  // Only typing that is itself the outermost step is noted as typing. The Step inside SetText
  // raises the depth to 2 and so leaves this mark alone.
  if (stepDepth_ == 1) typedInto_ = id;
  SetText(id, std::move(text));
}

void DesignForm::Reset() {
  const Step step(*this);
  // Even an empty name engages the optional, so EndStep starts a new document although no control
  // may have changed.
  newDocument_ = std::string();
  Restore(StartState());
}

std::vector<ControlId> DesignForm::Open(const DesignFile& design, std::string file, bool saved) {
  DesignInputs values = design.inputs;
  // Must come before FromFile, which swaps the two separators: with a comma form, "2,5" becomes
  // "2.5" here and "2,5" again there, while without this step it would end as "2.5".
  std::vector<ControlId> commas = ReadDecimalCommas(values);
  const Step step(*this);
  newDocument_ = std::move(file);
  newDocumentSaved_ = saved && commas.empty();
  // Fields the file does not name keep these start values.
  Restore(StartState());
  SetInFileOrder(design.named, FromFile(std::move(values)), *this);
  return commas;
}

void DesignForm::SetEnabled(ControlId id, bool enabled) {
  if (state_.enabled[Index(id)] == enabled) return;
  state_.enabled[Index(id)] = enabled;
  Notify(FormChange::What::Enabled, id);
}

void DesignForm::SetMaxRoFLabel(std::string text) {
  if (state_.maxRoFLabel == text) return;
  state_.maxRoFLabel = std::move(text);
  Notify(FormChange::What::MaxRoFLabel, ControlId::GeneratorBox);
}

void DesignForm::Notify(FormChange::What what, ControlId id) {
  stepChanged_ = true;
  for (const Listener& listener : listeners_) listener(FormChange{what, id});
}

void DesignForm::ValueChanged(ControlId id) {
  Notify(FormChange::What::Value, id);
  RunRule(id);
}

void DesignForm::BeginStep() {
  if (stepDepth_++ > 0) return;
  stepChanged_ = false;
  typedInto_.reset();
}

void DesignForm::EndStep() {
  if (--stepDepth_ > 0) return;
  if (newDocument_) {
    // The exchanges also reset both members, so the next step does not start a document again.
    history_.AddDocument(state_, *std::exchange(newDocument_, std::nullopt),
                         std::exchange(newDocumentSaved_, true));
  } else if (stepChanged_) {
    history_.Add(state_, typedInto_);
  } else {
    return;
  }
  NotifyHistory();
}

void DesignForm::Restore(const FormState& target) {
  for (const ControlSpec& spec : kControls) {
    if (!SameValue(spec, target.inputs, state_.inputs)) {
      CopyValue(spec, target.inputs, state_.inputs);
      Notify(FormChange::What::Value, spec.id);
    }
    // Set directly from the target, since no rule runs here to derive it.
    SetEnabled(spec.id, target.enabled[Index(spec.id)]);
  }
  SetMaxRoFLabel(target.maxRoFLabel);
}

void DesignForm::Undo() {
  if (!CanUndo()) return;
  // Runs outside any Step, so the restored values are not recorded as a new change; the next
  // BeginStep clears the stepChanged_ that Notify sets.
  Restore(history_.Undo());
  NotifyHistory();
}

void DesignForm::Redo() {
  if (!CanRedo()) return;
  Restore(history_.Redo());
  NotifyHistory();
}

void DesignForm::MarkSaved() {
  history_.MarkSaved();
  NotifyHistory();
}

void DesignForm::SetFile(std::string file) {
  history_.SetFile(std::move(file));
  NotifyHistory();
}

void DesignForm::ForgetFile() {
  history_.ForgetFile();
  NotifyHistory();
}

void DesignForm::NotifyHistory() {
  for (const auto& listener : historyListeners_) listener();
}

std::uint64_t DesignForm::SeedFromClock() {
  const auto seed = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  random_.seed(seed);
  return seed;
}

std::uint64_t DesignForm::Randomize() {
  const Step step(*this);
  const std::uint64_t seed = SeedFromClock();
  RandomizeSteps();
  return seed;
}

void DesignForm::Randomize(std::uint64_t seed) {
  const Step step(*this);
  random_.seed(seed);
  RandomizeSteps();
}

}  // namespace ferrovane
