// Accuracy and the two range figures, half-damage (1/2D) and maximum (Max),
// with the Acc and Range lines and the ranges of the other firing modes.

#include <cstdint>

#include "design/choice_items.h"
#include "design/design_steps.h"
#include "design/table_entry.h"

namespace ferrovane {

namespace {

// The last TL with a realistic figure; beyond it the option changes nothing in either range.
constexpr int kRealisticTopTL = 12;

// 0.4 and 0.7, 0.1 and 0.3 are their nearest doubles.
constexpr double kRangeFactors[kBeamTypeCount] = {
    40, 11, 32, 32, 56, 2000, 100, 8, 6000, 1, 2, 1, 9, 0.4, 10, 2, 3.5, 2.5, 2.5, 0.7, 10,
};
// Indexed by FocalArrayBox; entry 3 is 1 and leaves the range as it is.
constexpr double kFocalRangeFactors[] = {0.1, 0.3, 0.5, 1, 2, 4, 8};

constexpr Ext kPlasmaGunRangePerDie = 50;
constexpr Ext kRealisticMaxFactor = 1.15L;
constexpr Ext kRealisticTopMaxFactor = 1.5L;
constexpr Ext kOneThird = 1.0L / 3;

// Acc by configuration (rows) and beam type (columns).
constexpr std::int32_t kTableAcc[kConfigurationCount][kBeamTypeCount] = {
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 0, 0, 3, 2, 1, 1, 3, 3, 3, 2},                   // Beamer
    {5, 6, 6, 6, 6, 5, 5, 6, 6, 4, 3, 1, 2, 5, 4, 3, 3, 6, 6, 6, 4},                   // Pistol
    {7, 9, 9, 9, 9, 7, 7, 9, 9, 5, 4, 2, 3, 7, 6, 4, 4, 9, 9, 9, 6},                   // SMG
    {4, 5, 5, 5, 5, 4, 4, 5, 5, 3, 2, 2, 3, 4, 3, 2, 2, 4, 4, 4, 3},                   // Staff
    {10, 12, 12, 12, 12, 10, 10, 12, 12, 8, 6, 4, 4, 10, 8, 6, 6, 12, 12, 12, 8},      // Rifle
    {15, 18, 18, 18, 18, 15, 15, 18, 18, 12, 12, 8, 6, 15, 12, 9, 9, 18, 18, 18, 12},  // Cannon
};

// The range figures and Acc are 32-bit; a value beyond keeps its low 32 bits.
std::int32_t ToInt32(std::int64_t n) {
  // For example 4294967301, which is 2^32 + 5, becomes 5.
  return static_cast<std::int32_t>(n);
}
std::int32_t RoundedYards(Ext yards) {
  return ToInt32(Round(yards));
}
std::int32_t Times(std::int32_t yards, std::int64_t factor) {
  return ToInt32(yards * factor);
}

// Above 99 yards a range is given to the nearest ten, ties to the even ten.
std::int32_t ToTens(std::int32_t yards) {
  if (yards <= 99) return yards;
  // 105 gives 10.5, which rounds to 10 and so to 100; 115 gives 11.5, then 12 and 120.
  return ToInt32(Round(static_cast<Ext>(yards) / 10) * 10);
}

// The "realistic" plasma gun 1/2D per die of damage, TL 0 to 12.
Ext RealisticPlasmaRangePerDie(int tl) {
  if (tl <= 10) return 6;
  return tl == 11 ? 12 : 36;
}

bool InRealisticTLs(int tl) {
  return tl >= 0 && tl <= kRealisticTopTL;
}

// Works out the table formula first, then lets the special beams replace it, and rounds to tens
// only at the end. With 3 dice, range factor 40 and focal factor 1 it starts from 3 * 3 * 40 = 360
// yards.
std::int32_t HalfDamageRange(const RunContext& run) {
  const DesignInputs& in = run.in;
  const Ext d = run.DamageDice;
  const double rangeFactor = TableEntry(kRangeFactors, run.Beam());
  const double focalRangeFactor = TableEntry(kFocalRangeFactors, in.FocalArrayBox);
  std::int32_t yards = RoundedYards(d * d * rangeFactor * focalRangeFactor);
  if (run.BeamIs({kLaser, kHighOutputPulseLaser})) {
    // Both boxes together multiply: 2 * 3 makes 6 times the range.
    if (in.BlueGreen) yards = Times(yards, 2);
    if (in.Ultraviolet) yards = Times(yards, 3);
  }
  // These three beams do not go by the square of the dice, so yards is worked out anew from d and
  // not corrected.
  if (run.Beam() == kPlasmaGun) yards = RoundedYards(d * kPlasmaGunRangePerDie * focalRangeFactor);
  if (run.Beam() == kPlasmaLance) yards = RoundedYards(Sqrt(d) * 2);
  if (run.Beam() == kFreezeRay) yards = RoundedYards(d * rangeFactor * focalRangeFactor);
  if (run.Beam() == kPlasmaGun && in.RealisticPlasmaRange) {
    const int tl = run.TLOr(0);
    // The focal factor has no part in this figure: 10 dice at TL 11 give 10 * 12 = 120 yards.
    if (InRealisticTLs(tl)) yards = RoundedYards(d * RealisticPlasmaRangePerDie(tl));
  }
  return ToTens(yards);
}

// Works from the 1/2D already rounded to tens, and the last case that applies sets the result.
// From 100 yards: 300 as a rule; with the realistic option 150 at TL 12 and 115, rounded to 120,
// below it; 1000 for a plasma lance.
std::int32_t MaxRange(const RunContext& run, std::int32_t halfDamageRange) {
  const DesignInputs& in = run.in;
  std::int32_t yards = Times(halfDamageRange, 3);
  if (in.RealisticPlasmaRange) {
    const int tl = run.TLOr(0);
    if (InRealisticTLs(tl)) {
      const Ext factor = tl == kRealisticTopTL ? kRealisticTopMaxFactor : kRealisticMaxFactor;
      yards = RoundedYards(halfDamageRange * factor);
    }
  }
  if (run.Beam() == kPlasmaLance) yards = Times(halfDamageRange, 10);
  if (run.Beam() == kElectrolaser && in.ConfigurationBox <= kPistol) {
    yards = Times(halfDamageRange, 2);
  }
  return ToTens(yards);
}

std::int32_t TableAccuracy(const RunContext& run) {
  const DesignInputs& in = run.in;
  const int configuration = in.ConfigurationBox;
  const bool listed = configuration >= 0 && configuration < kConfigurationCount;
  // A configuration without a row starts from 0 and still takes the quality changes.
  std::int32_t acc = listed ? TableEntry(kTableAcc[configuration], run.Beam()) : 0;
  if (in.QualityAccurate == kFine) acc += 1;
  if (in.QualityAccurate == kVeryFine) acc += 2;
  // Cheap in either quality costs 1, and in both still only 1: a base of 10, very fine in accuracy
  // and cheap in reliability, ends at 11.
  if (in.QualityAccurate == kCheap || in.QualityReliable == kCheap) acc -= 1;
  return acc < 0 ? 0 : acc;
}

// 64-bit products wrap as the platform's unchecked integer arithmetic does.
std::int64_t Product(std::int64_t a, std::int64_t b) {
  // Unsigned, because signed overflow is undefined in C++.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

RangeValue Scaled(RangeValue range, std::int64_t factor) {
  return {Product(range.half, factor), Product(range.max, factor)};
}

void AppendRangeLines(RunContext& run) {
  const DesignInputs& in = run.in;
  const RangeValue range{run.HalfDamageRange, run.MaxRange};
  const bool plasmaGun = run.Beam() == kPlasmaGun;
  const bool pulseLaser = in.PulseLaser && run.BeamIs({kLaser, kXRayLaser, kGraser});
  run.AppendMain(Stat::Range, range);
  run.out.values.range = range;
  // Whole division: 15 yards become 7.
  const RangeValue diffuse{range.half / 2, range.max / 2};
  if (plasmaGun && in.DiffuseBox) run.AppendVariant(Stat::Range, "- Diffuse Range: ", diffuse);
  // Declared out here because the gravitic focus line below multiplies the same rounded figures.
  RangeValue blaster{};
  if (plasmaGun && in.PlasmaBlaster) {
    const Ext root = Sqrt(run.DfValue);
    blaster.half = Round(Div(range.half, root));
    blaster.max = Round(Div(range.max, root));
    run.AppendVariant(Stat::Range, "- Blaster/Shotgun Range: ", blaster);
  }
  if (pulseLaser) run.AppendVariant(Stat::Range, "- Diffuse Range: ", Scaled(range, 2));
  const std::int64_t focus = run.IntOr(in.GraviticFocusEdit, 0);
  if (focus <= 0) return;
  // The factor is 10 times the square of the focus: a focus of 3 gives 90, and 100 yards become
  // 9000.
  const std::int64_t g = Product(Product(10, focus), focus);
  run.AppendVariant(Stat::Range, "- Gravitic Focus Range: ", Scaled(range, g));
  if (plasmaGun && in.DiffuseBox) {
    run.AppendVariant(Stat::Range, "- Diffuse Gravitic Focus Range: ", Scaled(diffuse, g));
  }
  if (plasmaGun && in.PlasmaBlaster) {
    run.AppendVariant(Stat::Range, "- Blaster/Shotgun Gravitic Focus Range: ", Scaled(blaster, g));
  }
  if (pulseLaser) {
    run.AppendVariant(Stat::Range, "- Pulse Gravitic Focus Range: ", Scaled(range, Product(2, g)));
  }
}

}  // namespace

void ComputeRangeAndAccuracy(RunContext& run) {
  run.HalfDamageRange = HalfDamageRange(run);
  run.MaxRange = MaxRange(run, run.HalfDamageRange);
  // The order matters: Max is taken from the beam's own 1/2D, and only then may FTL set 1/2D to
  // Max. Where Max is three times 1/2D, 100 yards make both 300.
  if (run.in.FTLBox) run.HalfDamageRange = run.MaxRange;
  run.AccValue = TableAccuracy(run);
}

void AppendAccuracyAndRangeLines(RunContext& run) {
  if (run.in.HousePlasmaAcc) {
    // Replaces the table's Acc, so BaseWeight must be set by now: a weight of 8 gives 4 times its
    // cube root 2, an Acc of 8.
    run.AccValue = ToInt32(Round(4 * Power(run.BaseWeight, kOneThird)));
  }
  run.AppendMain(Stat::Acc, run.AccValue);
  run.out.values.acc = run.AccValue;
  if (run.Beam() == kPlasmaGun && run.in.PlasmaBlaster) {
    run.AppendVariant(Stat::Acc, "- Blaster/Shotgun Acc: ", std::int64_t{run.AccValue} - 1);
  }
  AppendRangeLines(run);
}

}  // namespace ferrovane
