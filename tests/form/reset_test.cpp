// Reset (the window's New) and ApplyAsUserChanges (opening a design file).

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane {
namespace {

using enum ControlId;

// Everything a view shows of the form.
struct Shown {
  std::string values;
  std::vector<bool> enabled;
  std::string label;

  // Compares all members, so a field added to Shown joins every comparison without further work.
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownBy(const DesignForm& form) {
  Shown shown{WriteDesignFile(form.Inputs()), {}, form.MaxRoFLabel()};
  for (const ControlSpec& spec : kControls) shown.enabled.push_back(form.Enabled(spec.id));
  return shown;
}

// Takes only lines ended by a newline; text after the last one is dropped, so "a\nb" gives just
// "a".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

DesignFile Fields(std::string_view file) {
  DesignFile design = ReadDesignFile(file);
  // A failed expectation doesn't end the test, and the message is read only when there is an
  // error.
  EXPECT_FALSE(design.error) << design.error->message;
  return design;
}

TEST(Reset, GivesTheNewFormAndTellsOfEachChangeOnce) {
  const Shown start = ShownBy(DesignForm());
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    DesignForm form;
    form.Randomize(seed);
    form.SetChoice(QualityReliable, 3);  // a rule's disabling, to undo
    const DesignInputs before = form.Inputs();
    const std::string labelBefore = form.MaxRoFLabel();
    std::map<std::string, int> heard;
    // Subscribed after the draw and the quality choice, so only what Reset tells is counted.
    form.Subscribe([&heard](const FormChange& change) {
      const bool label = change.what == FormChange::What::MaxRoFLabel;
      const std::string name = label ? "label" : std::string(Spec(change.id).name());
      ++heard[(change.what == FormChange::What::Value ? "value " : "other ") + name];
    });
    form.Reset();
    EXPECT_EQ(ShownBy(form), start) << "seed " << seed;
    const std::vector<std::string> was = Lines(WriteDesignFile(before));
    const std::vector<std::string> now = Lines(WriteDesignFile(form.Inputs()));
    // Relies on the design file having one line per control, in the order of kControls: line i of
    // both texts belongs to control i.
    for (std::size_t i = 0; i < kControlCount; ++i) {
      const std::string name(kControls[i].name());
      // A control that was never heard of counts as 0, because indexing the map adds it. Both a
      // missing notice and a repeated one fail.
      EXPECT_EQ(heard["value " + name], was[i] != now[i] ? 1 : 0) << name << ", seed " << seed;
    }
    EXPECT_EQ(heard["other label"], labelBefore == start.label ? 0 : 1);
  }
}

// Reset must compare before it tells: a form already in its starting state has no change to
// announce.
TEST(Reset, OfANewFormTellsNothing) {
  DesignForm form;
  int heard = 0;
  form.Subscribe([&heard](const FormChange&) { ++heard; });
  form.Reset();
  EXPECT_EQ(heard, 0);
}

TEST(ApplyAsUserChanges, RunsTheRulesInFileOrder) {
  struct Case {
    const char* file;
    bool dataChip;
  };
  // The HUD link unchecked after the data chip clears it; before it, the
  // chip is set on a disabled box, as the program may.
  for (const Case& c :
       {Case{"DataChip=1\nHUDLinkBox=0\n", false}, Case{"HUDLinkBox=0\nDataChip=1\n", true}}) {
    DesignForm form;
    // The fields are applied one after another, each with its rules, so the same two lines in
    // another order leave a different chip.
    ApplyAsUserChanges(Fields(c.file), form);
    EXPECT_EQ(form.Inputs().DataChip, c.dataChip) << c.file;
    EXPECT_FALSE(form.Enabled(DataChip)) << c.file;
    EXPECT_FALSE(form.Inputs().HUDLinkBox) << c.file;
  }
}

}  // namespace
}  // namespace ferrovane
