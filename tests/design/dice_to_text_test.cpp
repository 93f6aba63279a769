/*
 * Checks how a fractional count of dice turns into whole dice plus a small add. The first tests
 * compare DiceToText with literal texts, from ordinary values through the bands under one die to
 * the end of the 64-bit integer range. The last test feeds DiceOf with values crowded around the
 * band limits and compares it with ExtendedDice, which works out the same bands here in long
 * double.
 */
#include "design/dice_to_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "design/numeric.h"

namespace ferrovane {
namespace {

TEST(DiceToText, WholeDiceAndAdds) {
  // A value is judged as the double it really is: 1.65 is stored just under 1.65 and stays 1d+2,
  // while 4.65 is stored just over and becomes 5d-1.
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
    // Without this line a call that returned normally would let the test pass.
    FAIL() << "expected a failure";
  } catch (const RunError& error) {
    EXPECT_EQ(error.message(), kInvalidOperation);
  }
}

// The bands as the rules give them, tested in extended precision.
DiceValue ExtendedDice(long double x) {
  constexpr std::pair<long double, int> kBelowOne[] = {
      {0.032L, -5}, {0.42L, -4}, {0.56L, -3}, {0.75L, -2}, {0.95L, -1}};
  constexpr std::tuple<long double, int, int> kFractions[] = {
      {0.15L, 0, 0}, {0.43L, 0, 1}, {0.65L, 0, 2}, {0.85L, 1, -1}};
  if (x < 1) {
    // The limits ascend, so the first match decides. They are inclusive here but exclusive from
    // one die up: 0.42 still gives 1d-4, yet a fraction of 0.43 already gives +2.
    for (const auto& [limit, adds] : kBelowOne) {
      if (x <= limit) return {1, adds};
    }
    return {1, 0};
  }
  const auto whole = static_cast<std::int64_t>(x);
  const long double fraction = x - static_cast<long double>(whole);
  for (const auto& [limit, extra, adds] : kFractions) {
    if (fraction < limit) return {whole + extra, adds};
  }
  return {whole + 1, 0};
}

// The doubles next to every limit, at many counts of dice, and random ones:
// the dice are those of the extended tests.
TEST(DiceOf, BandsAsTheExtendedTestsGiveThem) {
  std::vector<double> values;
  for (long double limit : {0.032L, 0.42L, 0.56L, 0.75L, 0.95L, 0.15L, 0.43L, 0.65L, 0.85L}) {
    for (long double whole : {0.0L, 1.0L, 2.0L, 7.0L, 100.0L, 65536.0L, 1e12L}) {
      double d = static_cast<double>(whole + limit);
      // Steps back four doubles, so the nine pushed below run from four under the limit to four
      // over it.
      for (int i = 0; i < 4; ++i) d = std::nextafter(d, 0.0);
      for (int i = 0; i < 9; ++i, d = std::nextafter(d, 1e300)) values.push_back(d);
    }
  }
  std::mt19937_64 random(63);
  std::uniform_real_distribution<double> dice(-2, 40);
  for (int i = 0; i < 200000; ++i) values.push_back(dice(random));
  for (double big : {4503599627370495.5, 4503599627370496.0, 9223372036854774784.0}) {
    values.push_back(big);
  }
  for (double x : values) {
    const DiceValue want = ExtendedDice(x);
    EXPECT_EQ(DiceOf(x), want) << std::hexfloat << x;
  }
}

}  // namespace
}  // namespace ferrovane
