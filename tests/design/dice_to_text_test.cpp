#include "design/dice_to_text.h"

#include <gtest/gtest.h>

#include "design/numeric.h"

namespace ferrovane {
namespace {

TEST(DiceToText, WholeDiceAndAdds) {
  const std::pair<double, const char*> cases[] = {
      {4, "4d"},    {4.3, "4d+1"}, {4.5, "4d+2"},  {4.7, "5d-1"},  {4.9, "5d"},
      {1, "1d"},    {2.85, "3d"},  {3.99, "4d"},   {1.65, "1d+2"}, {4.65, "5d-1"},
      {1.15, "1d"}, {2.15, "2d"},  {4.15, "4d+1"}, {30, "30d"},
  };
  for (const auto& [dice, text] : cases) EXPECT_EQ(DiceToText(dice), text) << dice;
}

TEST(DiceToText, BelowOneDie) {
  const std::pair<double, const char*> cases[] = {
      {0.5, "1d-3"},  {0, "1d-5"},    {-3, "1d-5"},   {0.032, "1d-4"}, {0.0319, "1d-5"},
      {0.42, "1d-4"}, {0.56, "1d-2"}, {0.75, "1d-2"}, {0.76, "1d-1"},  {0.95, "1d-1"},
      {0.951, "1d"},  {0.999, "1d"},  {0.48, "1d-3"}, {0.7, "1d-2"},
  };
  for (const auto& [dice, text] : cases) EXPECT_EQ(DiceToText(dice), text) << dice;
}

TEST(DiceToText, FailsOnlyBeyondTheIntegerRange) {
  EXPECT_EQ(DiceToText(9.2e18), "9200000000000000000d");
  try {
    DiceToText(9223372036854775808.0);
    FAIL() << "expected a failure";
  } catch (const RunError& error) {
    EXPECT_EQ(error.message(), kInvalidOperation);
  }
}

}  // namespace
}  // namespace ferrovane
