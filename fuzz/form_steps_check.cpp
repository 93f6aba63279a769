// CheckFormSteps: the form model under a user's changes and Randomize.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "form/design_form.h"
#include "fuzz/run_checks.h"

namespace ferrovane::fuzz {

namespace {

constexpr int kCheap = 3;
constexpr int kNormal = 0;
constexpr int kNone = 0;
constexpr std::string_view kStartLabel = "Supported RoF:";
// The label for each choice of GeneratorBox, indexed by it: choices 0 to 3 share one label, and 6
// gives "Supported RoF: 11-20".
constexpr std::string_view kSupportedRoF[] = {
    "Supported RoF: 1",   "Supported RoF: 1",    "Supported RoF: 1",    "Supported RoF: 1",
    "Supported RoF: 2-3", "Supported RoF: 4-10", "Supported RoF: 11-20"};

// A box and the features that depend on it: they are enabled exactly while it is checked, and
// cleared when it is not.
struct Governed {
  ControlId box;
  std::initializer_list<ControlId> features;
};

const Governed kGoverned[] = {
    {ControlId::RecognitionGripBox,
     {ControlId::RGPalm, ControlId::RGVoice, ControlId::RGIFF, ControlId::RGGPS,
      ControlId::RGGlove}},
    {ControlId::DiagnosticComputerBox, {ControlId::AntiTamper}},
    {ControlId::HUDLinkBox,
     {ControlId::DataChip, ControlId::GreenEyes, ControlId::HUDCable, ControlId::MicroRadio,
      ControlId::SecureEncryption, ControlId::TinyComputer}},
};

// The bytes read front to back; once they run out every read gives 0.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Empty() const { return bytes_.empty(); }

  // A whole number from 0 to n - 1, n at most 256.
  std::size_t Below(std::size_t n) { return Byte() % n; }

  std::uint64_t Seed() {
    std::uint64_t seed = 0;
    // The first byte read ends up highest: with only 01 02 left the seed is 0x0102000000000000.
    for (int i = 0; i < 8; ++i) seed = seed << 8 | Byte();
    return seed;
  }

  // Up to 31 bytes, as a user may type or paste them.
  std::string Text() {
    // The length is read before the bytes, so a text can outlast the input: 3 and 'a' left give
    // 'a' and two NULs.
    std::string text(Below(32), '\0');
    for (char& c : text) c = static_cast<char>(Byte());
    return text;
  }

 private:
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const std::uint8_t byte = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return byte;
  }

  std::span<const std::uint8_t> bytes_;
};

bool Flag(const DesignInputs& in, ControlId id) {
  return in.*Spec(id).flag;
}
int Choice(const DesignInputs& in, ControlId id) {
  return in.*Spec(id).choice;
}
std::size_t Index(ControlId id) {
  return static_cast<std::size_t>(id);
}

Fault Broken(std::string_view rule, std::string_view control) {
  return "a control rule does not hold: " + std::string(rule) + " " + std::string(control);
}

// A checked box leaves its features free to be on or off; an unchecked one must have them both
// disabled and cleared.
Fault GovernedFault(const DesignForm& form) {
  const DesignInputs& in = form.Inputs();
  for (const Governed& governed : kGoverned) {
    const bool checked = Flag(in, governed.box);
    for (ControlId feature : governed.features) {
      if (form.Enabled(feature) != checked)
        return Broken("enabled as its box", Spec(feature).name());
      if (!checked && Flag(in, feature))
        return Broken("cleared with its box", Spec(feature).name());
    }
  }
  // TinyComputer is itself a feature of HUDLinkBox, so unchecking that box must reach
  // TargetingSoftware too, through two links.
  const bool tiny = Flag(in, ControlId::TinyComputer);
  if (form.Enabled(ControlId::TargetingSoftware) != tiny) {
    return Broken("enabled as TinyComputer", "TargetingSoftware");
  }
  if (!tiny && Choice(in, ControlId::TargetingSoftware) != kNone) {
    return Broken("None without TinyComputer", "TargetingSoftware");
  }
  return std::nullopt;
}

// Cheap (3) in one quality holds the other at Normal (0) and disables it. With accurate at 3,
// reliable must be 0 and disabled, while accurate itself stays enabled, so that the user can take
// Cheap back.
Fault QualityFault(const DesignForm& form) {
  const int accurate = Choice(form.Inputs(), ControlId::QualityAccurate);
  const int reliable = Choice(form.Inputs(), ControlId::QualityReliable);
  if (accurate == kCheap && reliable == kCheap) return Broken("not both Cheap", "qualities");
  if (form.Enabled(ControlId::QualityReliable) != (accurate != kCheap) ||
      (accurate == kCheap && reliable != kNormal)) {
    return Broken("Normal and disabled beside Cheap", "QualityReliable");
  }
  if (form.Enabled(ControlId::QualityAccurate) != (reliable != kCheap) ||
      (reliable == kCheap && accurate != kNormal)) {
    return Broken("Normal and disabled beside Cheap", "QualityAccurate");
  }
  return std::nullopt;
}

// A view that knows the form only through its change notifications.
class MirrorView {
 public:
  // The view starts from the specs, a default DesignInputs and the bare label, not from the form,
  // so it must be built on a form not changed yet. The callback holds `this`: the view must stay
  // where it is while the form can send changes.
  explicit MirrorView(DesignForm& form) : form_(form) {
    for (const ControlSpec& spec : kControls) enabled_[Index(spec.id)] = spec.startsEnabled;
    form.Subscribe([this](const FormChange& change) { Follow(change); });
  }

  // The first fault of the notifications, or a value the view does not show.
  Fault Check() const {
    if (fault_) return fault_;
    for (const ControlSpec& spec : kControls) {
      if (!SameValue(spec, inputs_, form_.Inputs()) ||
          enabled_[Index(spec.id)] != form_.Enabled(spec.id)) {
        return "the view missed a change of " + std::string(spec.name());
      }
    }
    if (label_ != form_.MaxRoFLabel()) return "the view missed the label";
    return std::nullopt;
  }

  // Whether the generator has been changed on the way to the form's state;
  // set anew when Undo or Redo takes the form to another state.
  bool GeneratorChanged() const { return generatorChanged_; }
  void SetGeneratorChanged(bool changed) { generatorChanged_ = changed; }

  Fault LabelFault() const {
    const int generator = Choice(form_.Inputs(), ControlId::GeneratorBox);
    // Until the generator has changed the label is the bare one, even though the generator already
    // has a choice.
    const std::string_view want = generatorChanged_ ? kSupportedRoF[generator] : kStartLabel;
    if (form_.MaxRoFLabel() != want) return Broken("follows the generator", "MaxRoFLabel");
    return std::nullopt;
  }

 private:
  void Follow(const FormChange& change) {
    if (fault_) return;
    const ControlSpec& spec = Spec(change.id);
    switch (change.what) {
      case FormChange::What::Value:
        // The form must already hold the new value when it notifies, as it is read from there. A
        // value equal to the mirror's means a notification without a change.
        if (SameValue(spec, inputs_, form_.Inputs())) {
          fault_ = "a change to the value already shown: " + std::string(spec.name());
        }
        CopyValue(spec, form_.Inputs(), inputs_);
        if (change.id == ControlId::GeneratorBox) generatorChanged_ = true;
        return;
      case FormChange::What::Enabled:
        if (enabled_[Index(change.id)] == form_.Enabled(change.id)) {
          fault_ = "an enabled change to the state already shown: " + std::string(spec.name());
        }
        enabled_[Index(change.id)] = form_.Enabled(change.id);
        return;
      case FormChange::What::MaxRoFLabel:
        label_ = form_.MaxRoFLabel();
        return;
    }
  }

  const DesignForm& form_;
  DesignInputs inputs_;
  std::array<bool, kControlCount> enabled_{};
  std::string label_{kStartLabel};
  bool generatorChanged_ = false;
  Fault fault_;
};

enum class Pick { Control, Randomize, Undo, Redo };

// The form's state, as Undo and Redo must give it back.
struct Recorded {
  DesignInputs inputs;
  std::array<bool, kControlCount> enabled{};
  std::string label;
  bool generatorChanged = false;

  // generatorChanged is left out: it is the check's own bookkeeping, and Walk has copied it from
  // the record before it compares.
  bool Same(const Recorded& other) const {
    return inputs == other.inputs && enabled == other.enabled && label == other.label;
  }
};

Recorded RecordOf(const DesignForm& form, const MirrorView& view) {
  Recorded recorded{form.Inputs(), {}, form.MaxRoFLabel(), view.GeneratorChanged()};
  for (const ControlSpec& spec : kControls)
    recorded.enabled[Index(spec.id)] = form.Enabled(spec.id);
  return recorded;
}

// The states the steps went through, as the history should keep them.
class Trail {
 public:
  explicit Trail(Recorded start) { states_.push_back(std::move(start)); }

  // After a user's step: a state other than the current one is a new step.
  void Follow(Recorded state) {
    // Setting a value to itself, or picking a disabled control, is no step, and the states ahead
    // stay open to Redo.
    if (state.Same(states_[at_])) return;
    // A new step drops the undone ones: with 5 states and at_ at 2, 3 are kept, the new one makes
    // 4 and at_ becomes 3.
    states_.resize(at_ + 1);
    states_.push_back(std::move(state));
    ++at_;
    // kStepLimit steps lie between kStepLimit + 1 states. Past that the oldest state goes, and at_
    // moves down with its own.
    if (states_.size() <= FormHistory::kStepLimit + 1) return;
    states_.erase(states_.begin());
    --at_;
  }

  // Undo (-1) or Redo (+1): the state the form must be in after it.
  Fault Walk(DesignForm& form, MirrorView& view, int direction) {
    const bool can = direction < 0 ? at_ > 0 : at_ + 1 < states_.size();
    if ((direction < 0 ? form.CanUndo() : form.CanRedo()) != can) {
      return std::string(direction < 0 ? "CanUndo" : "CanRedo") + " does not follow the steps";
    }
    if (!can) return std::nullopt;
    direction < 0 ? form.Undo() : form.Redo();
    at_ = direction < 0 ? at_ - 1 : at_ + 1;
    // Follow sets the flag when Undo or Redo changes the generator, even on the way back to the
    // start, where the label is bare again. So the recorded flag is put back after the call and
    // before LabelFault looks.
    view.SetGeneratorChanged(states_[at_].generatorChanged);
    if (!RecordOf(form, view).Same(states_[at_])) {
      return std::string(direction < 0 ? "Undo" : "Redo") + " did not restore the recorded state";
    }
    return std::nullopt;
  }

 private:
  std::vector<Recorded> states_;
  std::size_t at_ = 0;
};

// One step of the user: a change of one enabled control, Randomize, Undo or
// Redo.
Pick UserStep(DesignForm& form, ByteReader& steps) {
  // The three numbers past the controls are commands: kControlCount is Randomize, the next Undo,
  // the last Redo.
  const std::size_t pick = steps.Below(kControlCount + 3);
  if (pick >= kControlCount) {
    constexpr Pick kCommands[] = {Pick::Randomize, Pick::Undo, Pick::Redo};
    const Pick command = kCommands[pick - kControlCount];
    if (command == Pick::Randomize) form.Randomize(steps.Seed());
    // Undo and Redo are only named here; Trail::Walk carries them out after comparing CanUndo or
    // CanRedo with its own states.
    return command;
  }
  const ControlSpec& spec = kControls[pick];
  if (!form.Enabled(spec.id)) return Pick::Control;
  VisitMember(spec, Overloaded{[&](TextMember) { form.SetText(spec.id, steps.Text()); },
                               [&](FlagMember) { form.SetFlag(spec.id, steps.Below(2) == 1); },
                               [&](ChoiceMember) {
                                 form.SetChoice(spec.id,
                                                static_cast<int>(steps.Below(spec.items.size())));
                               }});
  return Pick::Control;
}

}  // namespace

Fault CheckFormSteps(std::span<const std::uint8_t> bytes) {
  DesignForm form;
  MirrorView view(form);
  ByteReader steps(bytes);
  Trail trail(RecordOf(form, view));
  // Each step reads at least one byte, so the loop ends; a step cut short goes on with zeros.
  while (!steps.Empty()) {
    const Pick pick = UserStep(form, steps);
    if (pick == Pick::Undo || pick == Pick::Redo) {
      if (Fault fault = trail.Walk(form, view, pick == Pick::Undo ? -1 : 1)) return fault;
    } else {
      // Randomize is recorded once, after all its changes, so it must count as a single step of
      // the history.
      trail.Follow(RecordOf(form, view));
    }
    for (Fault fault : {GovernedFault(form), QualityFault(form), view.LabelFault()}) {
      if (fault) return fault;
    }
  }
  // The view's values and enabled states are compared once, after the last step; a fault that
  // Follow kept from a notification also comes out here.
  if (Fault fault = view.Check()) return fault;
  return CheckRun(form.Inputs());
}

}  // namespace ferrovane::fuzz
