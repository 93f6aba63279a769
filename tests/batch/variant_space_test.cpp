/*
 * Checks how a variant space numbers the combinations of its axes and how RunVariants runs them. A
 * space takes start values and a list of axes, and turns a variant number back into full inputs.
 * The tests compare those inputs with nested loops, and the text of each batch run with a separate
 * run of the same variant. The small space built here serves both.
 */
#include "batch/variant_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ferrovane::batch {
namespace {

FieldValue Choice(ControlId id, int choice) {
  return {&Spec(id), {}, false, choice};
}
// The helpers fill just the part of a FieldValue that their kind of control uses. A choice of -1
// marks a value that is not a list item.
FieldValue Text(ControlId id, std::string text) {
  return {&Spec(id), std::move(text), false, -1};
}
FieldValue Flag(ControlId id, bool flag) {
  return {&Spec(id), {}, flag, -1};
}

// Three axes of three kinds over the start values: 3 × 2 × 4 variants, some
// of which stop on an error, some differing only in a note.
VariantSpace SmallSpace() {
  return VariantSpace(DesignInputs{},
                      {{&Spec(ControlId::BeamTypeBox),
                        {Choice(ControlId::BeamTypeBox, 0), Choice(ControlId::BeamTypeBox, 7),
                         Choice(ControlId::BeamTypeBox, 20)}},
                       {&Spec(ControlId::Disposable),
                        {Flag(ControlId::Disposable, false), Flag(ControlId::Disposable, true)}},
                       {&Spec(ControlId::DamEdit),
                        {Text(ControlId::DamEdit, "1"), Text(ControlId::DamEdit, "2.5"),
                         Text(ControlId::DamEdit, "x"), Text(ControlId::DamEdit, "12")}}});
}

TEST(VariantSpace, NumbersVariantsWithTheFirstAxisSlowest) {
  const VariantSpace space = SmallSpace();
  ASSERT_EQ(space.size(), 24u);
  // Counts along with the loops, whose nesting matches the axis order. Beam index 1, disposable
  // true and damage index 2 give variant 1 * 8 + 1 * 4 + 2 = 14.
  std::size_t variant = 0;
  for (int beam : {0, 7, 20}) {
    for (bool disposable : {false, true}) {
      for (const char* damage : {"1", "2.5", "x", "12"}) {
        const DesignInputs inputs = space.Inputs(variant);
        EXPECT_EQ(inputs.BeamTypeBox, beam) << variant;
        EXPECT_EQ(inputs.Disposable, disposable) << variant;
        EXPECT_EQ(inputs.DamEdit, damage) << variant;
        // A field without an axis keeps its start value.
        EXPECT_EQ(inputs.TLEdit, DesignInputs{}.TLEdit) << variant;
        ++variant;
      }
    }
  }
}

TEST(VariantSpace, CountsOneVariantWithoutAxesAndNoneForAnEmptyAxis) {
  // The size is the product of the axis lengths: an empty product is 1, the start values alone,
  // while one axis of length 0 makes it 0.
  EXPECT_EQ(VariantSpace(DesignInputs{}, {}).size(), 1u);
  EXPECT_EQ(VariantSpace(DesignInputs{}, {{&Spec(ControlId::DamEdit), {}}}).size(), 0u);
}

TEST(VariantSpace, RefusesMoreVariantsThanItCanCount) {
  // Four axes of 2^16 values give 2^64 variants, one more than a 64-bit size can hold. Unchecked,
  // the product would wrap to 0 and look like an empty space.
  std::vector<FieldValue> many(1 << 16, Text(ControlId::DamEdit, "1"));
  std::vector<VariantAxis> axes(4, VariantAxis{&Spec(ControlId::DamEdit), many});
  EXPECT_THROW(VariantSpace(DesignInputs{}, axes), std::length_error);
}

TEST(RunVariants, EveryVariantsStatblockIsItsOwnRunOnAnyNumberOfThreads) {
  const VariantSpace space = SmallSpace();
  for (const unsigned jobs : {1u, 3u, 8u}) {
    std::vector<std::string> texts;
    const bool complete = RunVariants<std::string>(
        space,
        [](std::size_t, const DesignInputs&, const Statblock& statblock, std::string& out) {
          // Assigning replaces whatever out held, so no text from another variant can remain in
          // it.
          out.assign(statblock.lines.Text());
          if (statblock.error) out += *statblock.error;
        },
        [&](std::size_t, std::string& out) { texts.push_back(out); }, {.jobs = jobs});
    EXPECT_TRUE(complete);
    // A count that is off must end the test before texts is indexed by variant.
    ASSERT_EQ(texts.size(), space.size());
    for (std::size_t v = 0; v < space.size(); ++v) {
      const Statblock expected = RunDesign(space.Inputs(v));
      EXPECT_EQ(texts[v], std::string(expected.lines.Text()) + expected.error.value_or(""))
          << "variant " << v << " on " << jobs << " threads";
    }
  }
}

}  // namespace
}  // namespace ferrovane::batch
