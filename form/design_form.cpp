#include "form/design_form.h"

#include <chrono>
#include <utility>

namespace ferrovane {

namespace {

bool SameValue(const ControlSpec& spec, const DesignInputs& a, const DesignInputs& b) {
  switch (spec.kind) {
    case ControlKind::Text:
      return a.*spec.text == b.*spec.text;
    case ControlKind::Flag:
      return a.*spec.flag == b.*spec.flag;
    case ControlKind::Choice:
      return a.*spec.choice == b.*spec.choice;
  }
  return true;
}

}  // namespace

DesignForm::DesignForm() {
  for (const ControlSpec& spec : kControls) enabled_[Index(spec.id)] = spec.startsEnabled;
}

void DesignForm::SetText(ControlId id, std::string text) {
  std::string& field = inputs_.*Spec(id).text;
  if (field == text) return;
  field = std::move(text);
  ValueChanged(id);
}

void DesignForm::SetFlag(ControlId id, bool checked) {
  bool& field = inputs_.*Spec(id).flag;
  if (field == checked) return;
  field = checked;
  ValueChanged(id);
}

void DesignForm::SetChoice(ControlId id, int index) {
  int& field = inputs_.*Spec(id).choice;
  if (field == index) return;
  field = index;
  ValueChanged(id);
}

void DesignForm::SetValueFrom(ControlId id, const DesignInputs& values) {
  const ControlSpec& spec = Spec(id);
  switch (spec.kind) {
    case ControlKind::Text:
      SetText(id, values.*spec.text);
      break;
    case ControlKind::Flag:
      SetFlag(id, values.*spec.flag);
      break;
    case ControlKind::Choice:
      SetChoice(id, values.*spec.choice);
      break;
  }
}

void DesignForm::Reset() {
  const DesignInputs before = std::exchange(inputs_, DesignInputs{});
  for (const ControlSpec& spec : kControls) {
    if (!SameValue(spec, before, inputs_)) Notify(FormChange::What::Value, spec.id);
  }
  for (const ControlSpec& spec : kControls) SetEnabled(spec.id, spec.startsEnabled);
  SetMaxRoFLabel(std::string(kStartMaxRoFLabel));
}

void DesignForm::SetEnabled(ControlId id, bool enabled) {
  if (enabled_[Index(id)] == enabled) return;
  enabled_[Index(id)] = enabled;
  Notify(FormChange::What::Enabled, id);
}

void DesignForm::SetMaxRoFLabel(std::string text) {
  if (maxRoFLabel_ == text) return;
  maxRoFLabel_ = std::move(text);
  Notify(FormChange::What::MaxRoFLabel, ControlId::GeneratorBox);
}

void DesignForm::Notify(FormChange::What what, ControlId id) {
  for (const Listener& listener : listeners_) listener(FormChange{what, id});
}

void DesignForm::ValueChanged(ControlId id) {
  Notify(FormChange::What::Value, id);
  RunRule(id);
}

void DesignForm::SeedFromClock() {
  random_.seed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void DesignForm::Randomize() {
  SeedFromClock();
  RandomizeSteps();
}

void DesignForm::Randomize(std::uint64_t seed) {
  random_.seed(seed);
  RandomizeSteps();
}

void ApplyAsUserChanges(const std::vector<FieldValue>& fields, DesignForm& form) {
  const DesignInputs wanted = ApplyFields(fields);
  for (const FieldValue& field : fields) form.SetValueFrom(field.spec->id, wanted);
}

}  // namespace ferrovane
