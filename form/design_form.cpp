#include "form/design_form.h"

#include <chrono>

namespace ferrovane {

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
  VisitField(Spec(id), values,
             Overloaded{[&](const std::string& text) { SetText(id, text); },
                        [&](bool checked) { SetFlag(id, checked); },
                        [&](int index) { SetChoice(id, index); }});
}

void ApplyAsUserChanges(const std::vector<FieldValue>& fields, DesignForm& form) {
  const DesignInputs wanted = ApplyFields(fields);
  for (const FieldValue& field : fields) form.SetValueFrom(field.spec->id, wanted);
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

}  // namespace ferrovane
