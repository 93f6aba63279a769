/*
 * Drives a DesignForm through typing, flags, choices, Randomize, Open and Reset, and checks that
 * undo and redo return it to the states it passed through. The main test runs tables of actions,
 * takes a snapshot after each expected step, then walks the snapshots back and forth. Beside it a
 * listener rebuilds the form from change notices alone, so a missed notice shows as well as a
 * wrong value. The later tests cover steps that cancel out, the dropped redo, the saved mark, the
 * file that goes with each document, and the step limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane {
namespace {

using enum ControlId;

// Turns a control's id into its place in FormState::enabled, so every reader and writer of that
// list must index it through here.
std::size_t At(ControlId id) {
  return static_cast<std::size_t>(id);
}

// Reads the form through its public getters alone, so what is compared is what a view could see,
// not what the history keeps inside.
FormState StateOf(const DesignForm& form) {
  FormState state{form.Inputs(), {}, form.MaxRoFLabel()};
  for (const ControlSpec& spec : kControls) state.enabled[At(spec.id)] = form.Enabled(spec.id);
  return state;
}

// The controls whose value or enabled state differ, and the label if it does.
std::string Differences(const FormState& a, const FormState& b) {
  // An empty result means the two states are equal, which is why the tests compare it with "".
  // Otherwise it names each control that differs, so a failure says where to look.
  std::string differences;
  for (const ControlSpec& spec : kControls) {
    if (!SameValue(spec, a.inputs, b.inputs)) differences += " value " + std::string(spec.name());
    if (a.enabled[At(spec.id)] != b.enabled[At(spec.id)]) {
      differences += " enabled " + std::string(spec.name());
    }
  }
  if (a.maxRoFLabel != b.maxRoFLabel) differences += " label";
  return differences;
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. The message is
// streamed only when the check fails, so the error is not read when there is none.
DesignFile Fields(const char* file) {
  DesignFile read = ReadDesignFile(file);
  EXPECT_FALSE(read.error) << read.error->message;
  return read;
}

// A view that knows the form only through what its listeners hear; every
// change it hears must be one it does not show yet.
class Mirror {
 public:
  // The listener keeps a pointer to this mirror, so the mirror must stay where it is for as long
  // as the form makes changes. The state is taken before subscribing, so the first notice is
  // compared with the form as it stood.
  explicit Mirror(DesignForm& form) : form_(form), shown_(StateOf(form)) {
    form.Subscribe([this](const FormChange& change) { Follow(change); });
  }

  // Joins two kinds of fault: notices that told nothing new, collected as they came, and changes
  // never heard, found by comparing with the form now. The collected ones are not cleared, so a
  // fault made while the steps were running still shows at the first undo.
  std::string Faults() const { return faults_ + Differences(shown_, StateOf(form_)); }

 private:
  // A notice says only which control changed and in what way; the new value is read from the form.
  // The form must therefore hold the new value before it calls its listeners.
  void Follow(const FormChange& change) {
    const ControlSpec& spec = Spec(change.id);
    switch (change.what) {
      case FormChange::What::Value:
        // Compared before the copy below, since afterwards the two would always be equal and every
        // notice would look repeated.
        if (SameValue(spec, shown_.inputs, form_.Inputs()))
          faults_ += " again " + std::string(spec.name());
        CopyValue(spec, form_.Inputs(), shown_.inputs);
        return;
      case FormChange::What::Enabled:
        if (shown_.enabled[At(change.id)] == form_.Enabled(change.id)) faults_ += " again enabled";
        shown_.enabled[At(change.id)] = form_.Enabled(change.id);
        return;
      // A repeated label notice is not counted as a fault; a missed one still shows through the
      // comparison in Faults.
      case FormChange::What::MaxRoFLabel:
        shown_.maxRoFLabel = form_.MaxRoFLabel();
        return;
    }
  }

  const DesignForm& form_;
  FormState shown_;
  std::string faults_;
};

using Action = std::function<void(DesignForm&)>;
// Every action of one expected step of the history.
using Step = std::vector<Action>;

// Captures by value, because the action runs long after this call has returned.
Action Type(ControlId id, std::string text) {
  return [=](DesignForm& f) { f.TypeText(id, text); };
}
Action Flag(ControlId id, bool checked) {
  return [=](DesignForm& f) { f.SetFlag(id, checked); };
}
Action Choose(ControlId id, int index) {
  return [=](DesignForm& f) { f.SetChoice(id, index); };
}
Action Randomize(std::uint64_t seed) {
  return [=](DesignForm& f) { f.Randomize(seed); };
}
// The text is parsed once, when the action is built, and each run opens the same parsed fields.
Action Open(const char* file) {
  return [fields = Fields(file)](DesignForm& f) { f.Open(fields); };
}
// These two must stand above kSequences: objects at namespace scope in one file are initialized in
// order, and the table copies them.
const Action kEndTyping = [](DesignForm& f) { f.EndTyping(); };
const Action kReset = [](DesignForm& f) { f.Reset(); };

constexpr const char* kPlasmaGun =
    "NameEdit=Bolt\nBeamTypeBox=9\nConfigurationBox=4\nDamEdit=6\nGeneratorBox=5\nRoFEdit=8\n"
    "QualityAccurate=3\nHUDLinkBox=0\nRecognitionGripBox=0\n";
constexpr const char* kTinyComputer =
    "DamEdit=3\nTinyComputer=1\nTargetingSoftware=2\nQualityReliable=3\nGeneratorBox=4\n";

// Each inner list must add exactly one step to the history, and must leave the form different from
// before it.
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// In the first sequence "4", "4." and "4.5" are one step; "4.57" is another because the typing was
// ended before it, and "Bob" is another because a flag was set after "Bo". That makes five steps
// and six states, the start included.
const Sequence kSequences[] = {
    {"typing merges until the typing ends or moves to another edit",
     {{Type(DamEdit, "4"), Type(DamEdit, "4."), Type(DamEdit, "4.5")},
      {kEndTyping, Type(DamEdit, "4.57")},
      {Type(NameEdit, "B"), Type(NameEdit, "Bo")},
      {Flag(BipodBox, true)},
      {Type(NameEdit, "Bob")}}},
    {"cheap qualities, the takeover included",
     {{Choose(QualityReliable, 1)},
      {Choose(QualityAccurate, 3)},
      {Choose(QualityReliable, 3)},
      {Choose(QualityReliable, 2)},
      {Choose(QualityAccurate, 3)}}},
    {"the recognition grip clears and disables its features",
     {{Flag(RGVoice, true)}, {Flag(RecognitionGripBox, false)}, {Flag(RecognitionGripBox, true)}}},
    {"the diagnostic computer governs the anti-tamper",
     {{Flag(AntiTamper, true)},
      {Flag(DiagnosticComputerBox, false)},
      {Flag(DiagnosticComputerBox, true)}}},
    {"the HUD link, the tiny computer and the software",
     {{Flag(TinyComputer, true)},
      {Choose(TargetingSoftware, 2)},
      {Flag(MicroRadio, true)},
      {Flag(HUDLinkBox, false)},
      {Flag(HUDLinkBox, true)},
      {Flag(TinyComputer, true)},
      {Flag(TinyComputer, false)}}},
    {"the generator sets the label",
     {{Choose(GeneratorBox, 4)}, {Choose(GeneratorBox, 6)}, {Choose(GeneratorBox, 0)}}},
    {"Randomize, one step each",
     {{Randomize(1)}, {Type(DamEdit, "9")}, {Randomize(2)}, {Randomize(3)}, {Randomize(4)}}},
    {"Open and Reset",
     {{Type(ArbWeight, "2")},
      {Open(kPlasmaGun)},
      {Open(kTinyComputer)},
      {Flag(HUDLinkBox, false)},
      {kReset},
      {Open(kPlasmaGun)}}},
    {"all together",
     {{Randomize(7)},
      {Type(TLEdit, "1"), Type(TLEdit, "12")},
      {Open(kTinyComputer)},
      {Choose(QualityAccurate, 3)},
      {Randomize(8)},
      {kReset},
      {Flag(RecognitionGripBox, false)}}},
};

TEST(FormHistory, UndoAndRedoWalkEverySequenceThroughItsStates) {
  for (const Sequence& sequence : kSequences) {
    DesignForm form;
    Mirror mirror(form);
    // states[0] is the start form and states[i] the form after step i, so undoing step i must give
    // states[i - 1].
    std::vector<FormState> states{StateOf(form)};
    for (const Step& step : sequence.steps) {
      for (const Action& action : step) action(form);
      // A group that changes nothing would put the snapshots out of line with the history, so the
      // table itself is checked here.
      ASSERT_NE(Differences(StateOf(form), states.back()), "") << sequence.name;
      states.push_back(StateOf(form));
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
      ASSERT_TRUE(form.CanUndo()) << sequence.name << ": step " << i;
      form.Undo();
      EXPECT_EQ(Differences(StateOf(form), states[i - 1]), "") << sequence.name << ": undo " << i;
      EXPECT_EQ(mirror.Faults(), "") << sequence.name << ": undo " << i;
    }
    // Proves the count of steps: if actions meant to merge had made two steps, one would still be
    // left to undo.
    EXPECT_FALSE(form.CanUndo()) << sequence.name;
    for (std::size_t i = 1; i < states.size(); ++i) {
      ASSERT_TRUE(form.CanRedo()) << sequence.name << ": step " << i;
      form.Redo();
      EXPECT_EQ(Differences(StateOf(form), states[i]), "") << sequence.name << ": redo " << i;
      EXPECT_EQ(mirror.Faults(), "") << sequence.name << ": redo " << i;
    }
    EXPECT_FALSE(form.CanRedo()) << sequence.name;
  }
}

// An edit equal to the value held makes no step, and a merged run of typing that returns to its
// first text takes its step away again. In the second case "a" and "ab" end at "", where the edit
// began.
TEST(FormHistory, ChangesThatEndWhereTheyBeganLeaveNoStep) {
  const std::pair<const char*, std::vector<Action>> cases[] = {
      {"the value a control already has", {Flag(RGPalm, true), Choose(GeneratorBox, 3)}},
      {"typing undone by typing", {Type(NameEdit, "a"), Type(NameEdit, "ab"), Type(NameEdit, "")}},
      {"Reset on the start form", {kReset}},
  };
  for (const auto& [name, actions] : cases) {
    DesignForm form;
    for (const Action& action : actions) action(form);
    EXPECT_FALSE(form.CanUndo()) << name;
  }
}

// Steps that pass through changes and end where the form stood: Randomize
// again with the seed it had, Open of the file the form holds, and an undo
// still before them.
TEST(FormHistory, StepsThatComeBackToTheSameStateLeaveNoStep) {
  const std::pair<const char*, std::vector<Action>> cases[] = {
      {"Randomize with the same seed", {[](DesignForm& form) { form.Randomize(5); }}},
      {"Open of the same file", {Open("BeamTypeBox=2\nDamEdit=4\nHUDLinkBox=0\n")}},
  };
  for (const auto& [name, actions] : cases) {
    DesignForm form;
    // Makes the state before the actions differ from the start form, so an undo that went too far
    // back would be noticed.
    form.SetFlag(BipodBox, true);
    const DesignInputs before = form.Inputs();
    for (const Action& action : actions) action(form);
    const DesignInputs once = form.Inputs();
    for (const Action& action : actions) action(form);
    EXPECT_TRUE(form.Inputs() == once) << name;
    // One undo must cover both runs. If the second had left a step, this would land on the state
    // after the first run instead.
    form.Undo();
    EXPECT_TRUE(form.Inputs() == before) << name;
  }
}

TEST(FormHistory, TypingAfterTypingBackToTheStartBeginsAFreshStep) {
  DesignForm form;
  form.TypeText(NameEdit, "a");
  form.TypeText(NameEdit, "");
  // The first two entries cancel out, so this one needs a step of its own that begins at the empty
  // text.
  form.TypeText(NameEdit, "b");
  form.Undo();
  EXPECT_EQ(form.Inputs().NameEdit, "");
  EXPECT_FALSE(form.CanUndo());
}

TEST(FormHistory, ANewStepAfterUndoDropsTheRedo) {
  DesignForm form;
  form.SetText(DamEdit, "3");
  form.SetText(DamEdit, "4");
  form.Undo();
  // The undo left "4" to be redone; this new step takes its place. The two SetText calls on one
  // edit stayed separate steps, unlike typing.
  form.SetFlag(BipodBox, true);
  EXPECT_FALSE(form.CanRedo());
  form.Undo();
  EXPECT_EQ(form.Inputs().DamEdit, "3");
  EXPECT_FALSE(form.Inputs().BipodBox);
}

TEST(FormHistory, TheSavedMarkFollowsUndoAndRedo) {
  DesignForm form;
  EXPECT_TRUE(form.IsAtSavedState()) << "the start form is unmodified";
  form.SetText(DamEdit, "3");
  EXPECT_FALSE(form.IsAtSavedState());
  form.TypeText(NameEdit, "Z");
  form.MarkSaved();
  EXPECT_TRUE(form.IsAtSavedState());
  // Same edit as the "Z" before it, so without the save between them both would be one step and
  // the undo below would skip the saved state.
  form.TypeText(NameEdit, "Za");
  EXPECT_FALSE(form.IsAtSavedState()) << "typing after a save does not merge into the saved step";
  form.Undo();
  EXPECT_TRUE(form.IsAtSavedState());
  EXPECT_EQ(form.Inputs().NameEdit, "Z");
  form.Undo();
  EXPECT_FALSE(form.IsAtSavedState());
  form.Redo();
  EXPECT_TRUE(form.IsAtSavedState());
  form.Undo();
  // Replaces the step that led to the saved state, so no undo or redo can reach that state any
  // more.
  form.SetFlag(BipodBox, true);
  form.Undo();
  // The form is two steps from the start again, just as when it was saved, so a mark kept as a
  // mere count of steps would match here wrongly.
  form.Redo();
  EXPECT_FALSE(form.IsAtSavedState()) << "the saved state left the history";
}

TEST(FormHistory, HistoryListenersHearStepsUndoRedoAndSaves) {
  DesignForm form;
  int heard = 0;
  form.SubscribeHistory([&] { ++heard; });
  // The cases share one form and depend on their order: undo needs the step before it, and redo
  // needs the undo.
  const std::pair<const char*, Action> cases[] = {
      {"a step", Flag(BipodBox, true)},
      {"undo", [](DesignForm& f) { f.Undo(); }},
      {"redo", [](DesignForm& f) { f.Redo(); }},
      {"a save", [](DesignForm& f) { f.MarkSaved(); }},
      {"Save As", [](DesignForm& f) { f.SetFile("/designs/as.design"); }},
      {"Open of a file", [](DesignForm& f) { f.Open({}, "/designs/other.design"); }},
      {"Randomize", Randomize(5)},
  };
  for (const auto& [name, action] : cases) {
    heard = 0;
    action(form);
    // Exactly one notice for each command, even for Randomize, which can change many controls.
    EXPECT_EQ(heard, 1) << name;
  }
}

// The case: an untitled design replaced by an Open, or a saved one
// by a New; undone, the form is that design again, of its own file and
// unsaved, so that a save cannot put it in the file opened.
TEST(FormHistory, UndoingOpenOrNewBringsBackTheDocumentItReplaced) {
  struct Case {
    const char* name;
    std::string fileBefore;
    Action command;
  };
  const Case cases[] = {
      {"Open over an untitled design", "",
       [](DesignForm& f) { f.Open(Fields(kPlasmaGun), "/designs/bolt.design"); }},
      {"New over a file", "/designs/zap.design", kReset},
  };
  for (const Case& c : cases) {
    DesignForm form;
    form.SetText(NameEdit, "Zap Pistol");
    form.SetFile(c.fileBefore);
    form.MarkSaved();
    // A change after the save, so the replaced document has something unsaved that must come back
    // with it.
    form.SetText(DamEdit, "3");
    const DesignInputs replaced = form.Inputs();
    c.command(form);
    const std::string file = form.File();
    const DesignInputs opened = form.Inputs();
    EXPECT_TRUE(form.IsAtSavedState()) << c.name;
    form.Undo();
    EXPECT_EQ(form.File(), c.fileBefore) << c.name;
    EXPECT_FALSE(form.IsAtSavedState()) << c.name << ": its change is still unsaved";
    EXPECT_TRUE(form.Inputs() == replaced) << c.name;
    form.Undo();
    EXPECT_TRUE(form.IsAtSavedState()) << c.name;
    // The first redo brings back the DamEdit change, the second the Open or New itself.
    form.Redo();
    form.Redo();
    EXPECT_EQ(form.File(), file) << c.name;
    EXPECT_TRUE(form.IsAtSavedState()) << c.name;
    EXPECT_TRUE(form.Inputs() == opened) << c.name;
  }
}

TEST(FormHistory, EachDocumentKeepsItsFileAndItsSavedStep) {
  DesignForm form;
  form.Open(Fields(kTinyComputer), "/designs/a.design");
  form.SetText(NameEdit, "Saved");
  // Moves the saved mark from the opened state to this one. That is why the fifth entry below, the
  // design as first opened, is expected to be unsaved.
  form.MarkSaved();
  form.SetText(NameEdit, "Unsaved");
  form.Open(Fields(kPlasmaGun), "/designs/b.design");
  form.SetText(NameEdit, "Changed");
  struct Expected {
    std::string file;
    bool saved;
  };
  // From the last step back to the start form.
  const Expected steps[] = {{"/designs/b.design", false}, {"/designs/b.design", true},
                            {"/designs/a.design", false}, {"/designs/a.design", true},
                            {"/designs/a.design", false}, {"", true}};
  // Entry 0 is checked before any undo, so six entries take five undos.
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    if (i > 0) form.Undo();
    EXPECT_EQ(form.File(), steps[i].file) << "undo " << i;
    EXPECT_EQ(form.IsAtSavedState(), steps[i].saved) << "undo " << i;
  }
  for (std::size_t i = std::size(steps) - 1; i > 0; --i) {
    form.Redo();
    EXPECT_EQ(form.File(), steps[i - 1].file) << "redo " << i;
    EXPECT_EQ(form.IsAtSavedState(), steps[i - 1].saved) << "redo " << i;
  }
}

TEST(FormHistory, SaveAsKeepsEveryStepOfTheDocumentInItsNewFile) {
  DesignForm form;
  form.SetText(NameEdit, "Zap");
  form.SetText(DamEdit, "3");
  form.SetFile("/designs/zap.design");
  form.MarkSaved();
  // The file belongs to the whole document and not to a step, so the earlier step has the new name
  // too; only the saved mark stays with the later step.
  form.Undo();
  EXPECT_EQ(form.File(), "/designs/zap.design");
  EXPECT_FALSE(form.IsAtSavedState());
}

// Opening a file changes the document even where it changes no value; the
// same file opened again over its unmodified design changes nothing.
TEST(FormHistory, AnOpenIsAStepWhereOnlyTheFileChanges) {
  DesignForm form;
  form.Open({}, "/designs/empty.design");
  ASSERT_TRUE(form.CanUndo());
  // Must add no step, or the single undo below would not get back to the form without a file.
  form.Open({}, "/designs/empty.design");
  form.Undo();
  EXPECT_EQ(form.File(), "");
  EXPECT_FALSE(form.CanUndo());
}

// A design opened as one its file does not hold (a restored copy) starts
// modified, even where its values and its file are those the form holds;
// undoing it brings back the saved document it replaced.
TEST(FormHistory, AnOpenNotSavedStartsModifiedWithItsFile) {
  DesignForm form;
  // The last argument says whether the design counts as saved; where the other tests leave it out,
  // an opened design starts saved.
  form.Open({}, "/designs/w148.design", false);
  EXPECT_EQ(form.File(), "/designs/w148.design");
  EXPECT_FALSE(form.IsAtSavedState());
  form.Undo();
  EXPECT_EQ(form.File(), "");
  EXPECT_TRUE(form.IsAtSavedState());
}

TEST(FormHistory, TheOldestStepsGoBeyondTheLimit) {
  DesignForm form;
  // Step k sets the text k - 1, starting at "0". After kStepLimit undos of kStepLimit + 5 steps
  // the form stands after step 5, which is "4". The start form, the only saved state, has dropped
  // out of reach.
  for (std::size_t i = 0; i < FormHistory::kStepLimit + 5; ++i) {
    form.SetText(NameEdit, std::to_string(i));
  }
  for (std::size_t i = 0; i < FormHistory::kStepLimit; ++i) form.Undo();
  EXPECT_FALSE(form.CanUndo());
  EXPECT_EQ(form.Inputs().NameEdit, "4");
  EXPECT_FALSE(form.IsAtSavedState());
}

}  // namespace
}  // namespace ferrovane
