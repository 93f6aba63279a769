#include "design/dice_to_text.h"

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

}  // namespace

DiceValue DiceOf(double dice) {
  const Ext x = dice;
  if (x < 1) {
    for (const Band& band : kBelowOneDie) {
      if (x <= band.limit) return {1, band.adds};
    }
    return {1, 0};
  }
  const std::int64_t whole = Trunc(x);
  const Ext fraction = x - static_cast<Ext>(whole);
  for (const FractionBand& band : kFractionBands) {
    if (fraction < band.limit) return {whole + band.extraDie, band.adds};
  }
  return {whole + 1, 0};
}

std::string DiceToText(DiceValue dice) {
  std::string text = IntToText(dice.count) + "d";
  if (dice.adds > 0) text += "+";
  if (dice.adds != 0) text += IntToText(dice.adds);
  return text;
}

std::string DiceToText(double dice) {
  return DiceToText(DiceOf(dice));
}

}  // namespace ferrovane
