#include "design/dice_to_text.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "design/numeric.h"

namespace ferrovane {

namespace {

struct Band {
  Ext limit;
  int adds;
};

// Below one die the tests are "at most"; the thresholds are extended values.
constexpr Band kBelowOneDie[] = {
    {0.032L, -5}, {0.42L, -4}, {0.56L, -3}, {0.75L, -2}, {0.95L, -1},
};

// From one die up, the fraction picks the adds; the tests are "below".
struct FractionBand {
  Ext limit;
  int extraDie;
  int adds;
};

constexpr FractionBand kFractionBands[] = {
    {0.15L, 0, 0},
    {0.43L, 0, 1},
    {0.65L, 0, 2},
    {0.85L, 1, -1},
};

// The same tests made on a double: a double d is at most an extended limit
// exactly when it is at most the greatest double not above the limit, and
// below the limit exactly when it is below the least double not below it.
constexpr double DoubleAtMost(Ext limit) {
  const double d = static_cast<double>(limit);
  return d > limit ? std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) - 1) : d;
}
constexpr double DoubleAtLeast(Ext limit) {
  const double d = static_cast<double>(limit);
  return d < limit ? std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) + 1) : d;
}

template <std::size_t N>
constexpr std::array<double, N> BelowOneDieLimits(const Band (&bands)[N]) {
  std::array<double, N> limits{};
  for (std::size_t i = 0; i < N; ++i) limits[i] = DoubleAtMost(bands[i].limit);
  return limits;
}
template <std::size_t N>
constexpr std::array<double, N> FractionLimits(const FractionBand (&bands)[N]) {
  std::array<double, N> limits{};
  for (std::size_t i = 0; i < N; ++i) limits[i] = DoubleAtLeast(bands[i].limit);
  return limits;
}

constexpr auto kBelowOneDieLimits = BelowOneDieLimits(kBelowOneDie);
constexpr auto kFractionLimits = FractionLimits(kFractionBands);

constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

// A double's whole part and fraction are exact in double arithmetic, so
// from one die to 2^63 the bands are told apart by their double limits.
DiceValue DiceOf(double dice) {
  if (dice < 1) {
    for (std::size_t i = 0; i < std::size(kBelowOneDie); ++i) {
      if (dice <= kBelowOneDieLimits[i]) return {1, kBelowOneDie[i].adds};
    }
    return {1, 0};
  }
  if (!(dice < kTwoTo63)) [[unlikely]] {
    return {Trunc(dice), 0};  // fails: no 64-bit count of dice
  }
  const auto whole = static_cast<std::int64_t>(dice);
  const double fraction = dice - static_cast<double>(whole);
  for (std::size_t i = 0; i < std::size(kFractionBands); ++i) {
    if (fraction < kFractionLimits[i]) {
      return {whole + kFractionBands[i].extraDie, kFractionBands[i].adds};
    }
  }
  return {whole + 1, 0};
}

std::string DiceToText(DiceValue dice) {
  char text[PieceSize(DiceValue{})];
  return std::string(text, WritePiece(text, dice));
}

std::string DiceToText(double dice) {
  return DiceToText(DiceOf(dice));
}

}  // namespace ferrovane
