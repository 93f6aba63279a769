#include "design/dice_to_text.h"

#include "design/numeric.h"

namespace ferrovane {

namespace {

struct Band {
  Ext limit;
  const char* text;
};

// Below one die the tests are "at most"; the thresholds are extended values.
constexpr Band kBelowOneDie[] = {
    {0.032L, "1d-5"}, {0.42L, "1d-4"}, {0.56L, "1d-3"}, {0.75L, "1d-2"}, {0.95L, "1d-1"},
};

// From one die up, the fraction picks the adds; the tests are "below".
struct FractionBand {
  Ext limit;
  int extraDie;
  const char* suffix;
};

constexpr FractionBand kFractionBands[] = {
    {0.15L, 0, "d"},
    {0.43L, 0, "d+1"},
    {0.65L, 0, "d+2"},
    {0.85L, 1, "d-1"},
};

}  // namespace

std::string DiceToText(double dice) {
  const Ext x = dice;
  if (x < 1) {
    for (const Band& band : kBelowOneDie) {
      if (x <= band.limit) return band.text;
    }
    return "1d";
  }
  const std::int64_t whole = Trunc(x);
  const Ext fraction = x - static_cast<Ext>(whole);
  for (const FractionBand& band : kFractionBands) {
    if (fraction < band.limit) return IntToText(whole + band.extraDie) + band.suffix;
  }
  return IntToText(whole + 1) + "d";
}

}  // namespace ferrovane
