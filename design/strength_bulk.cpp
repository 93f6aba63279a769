// The ST, PRAV ST, Bulk, Rcl and Malf lines: minimum strength from the
// loaded weight, bulk with its floors, recoil, and the malfunction number.

#include <algorithm>
#include <optional>

#include "design/choice_items.h"
#include "design/design_steps.h"

namespace ferrovane {

namespace {

// Selects the mark that AppendStrengthFigure writes after the figure; Rifle differs from Dagger
// only when a bipod is fitted.
enum class StrengthForm { Plain, Dagger, Rifle, Mounted };

// The strength and bulk constants of one configuration: k for the base
// formula, h for the house-ruled ST (ZELT) and r for a recoil of 2; the other
// house-ruled ST is the root of c W + recoilTerm W Rcl, c chosen by Rcl 1 or 2.
struct ConfigurationRules {
  Ext k;
  Ext h;
  // Makes the HouseSTBox formula take EmptyWeight in place of LoadedWeight.
  bool houseSTFromEmptyWeight;
  Ext r;
  Ext c[2];
  Ext recoilTerm;
  Ext bulkFactor;
  std::int64_t bulkFloor;
  StrengthForm form;
};

// Indexed directly by ConfigurationBox, so the order of the rows matters; a row left out would be
// filled with zeros without a compile error.
constexpr ConfigurationRules kConfigurations[kConfigurationCount] = {
    {3.3L, 10, false, 12, {10, 10}, 9, 1, 0, StrengthForm::Plain},
    {3.3L, 10, false, 12, {10, 10}, 9, 1.25L, 1, StrengthForm::Plain},
    {2.2L, 9, false, 10.5L, {4, 2.7L}, 3.5L, 1.5L, 2, StrengthForm::Dagger},
    {2.4L, 10, true, 12, {4, 2.7L}, 3.5L, 1.5L, 4, StrengthForm::Dagger},
    {2.2L, 7, false, 9, {4, 2.7L}, 3.5L, 1.5L, 3, StrengthForm::Rifle},
    {2.4L, 10, true, 12, {4, 2.7L}, 3.5L, 1.5L, 6, StrengthForm::Mounted},
};

constexpr std::int32_t kMalfVerified = 19;

std::optional<ConfigurationRules> SelectedConfiguration(const RunContext& run) {
  const int box = run.in.ConfigurationBox;
  if (box < 0 || box >= kConfigurationCount) return std::nullopt;
  return kConfigurations[box];
}

// Disposable is tested first, so a disposable plasma lance has recoil 1, not 2.
std::int32_t RclValue(const RunContext& run) {
  if (run.in.Disposable) return 1;
  return run.BeamIs({kPlasmaGun, kPlasmaLance}) ? 2 : 1;
}

Ext FourthRoot(Ext x) {
  return Power(x, 0.25L);
}

// Each later rule that applies replaces the figure before it, so the order of the steps is their
// precedence. With k 2.2, r 10.5 and a loaded weight of 16, the base gives 8.8, rounded to 9; a
// recoil of 2 replaces that with 11.8, rounded to 12. rcl must be 1 or 2, as it indexes c.
std::int64_t FormulaST(const RunContext& run, const ConfigurationRules& rules, std::int32_t rcl) {
  const Ext w = run.LoadedWeight;
  std::int64_t st = Round(Sqrt(w) * rules.k);
  if (run.in.HouseSTBox) {
    const Ext h = rules.houseSTFromEmptyWeight ? run.EmptyWeight : run.LoadedWeight;
    st = Round(FourthRoot(h / 10) * rules.h);
  }
  if (rcl == 2) st = Round(FourthRoot(w / 10) * rules.r);
  if (run.in.HouseRuledSTTavok) st = Round(Sqrt(rules.c[rcl - 1] * w + rules.recoilTerm * w * rcl));
  return st;
}

// The smartgrip and the compensator each take off 1 after rounding, whichever formula gave the
// figure.
std::int64_t STValue(const RunContext& run, std::int32_t rcl) {
  const std::optional<ConfigurationRules> rules = SelectedConfiguration(run);
  std::int64_t st = rules ? FormulaST(run, *rules, rcl) : 0;
  if (run.in.SmartgripBox) --st;
  if (run.in.MuzzleBox == kCompensator) --st;
  return st;
}

// The ST or PRAV ST line, the figure in the configuration's form.
void AppendStrengthFigure(RunContext& run, Stat stat, const ConfigurationRules& rules,
                          std::int64_t n) {
  switch (rules.form) {
    case StrengthForm::Plain:
      run.AppendMain(stat, n);
      return;
    case StrengthForm::Dagger:
      run.AppendMain(stat, n, "†");
      return;
    case StrengthForm::Rifle:
      if (!run.in.BipodBox) {
        run.AppendMain(stat, n, "†");
        return;
      }
      // The cast keeps the division from truncating: 10 gives 6.67 and shows as 7, where whole
      // numbers would give 6.
      run.AppendMain(stat, n, "B† (ST ", Round(2 * static_cast<Ext>(n) / 3), " on a bipod)");
      return;
    case StrengthForm::Mounted:
      run.AppendMain(stat, n, "M");
      return;
  }
}

// The ST or PRAV ST line; with no configuration, an empty line.
void AppendStrengthLine(RunContext& run, Stat stat, std::int64_t n) {
  const std::optional<ConfigurationRules> rules = SelectedConfiguration(run);
  if (rules) {
    AppendStrengthFigure(run, stat, *rules, n);
    // Only the ST figure is recorded, as StatValues has no place for PRAV ST.
    if (stat == Stat::ST) run.out.values.st = n;
  } else {
    run.AppendEmpty(stat);
  }
}

// An ST of 10 gives 10 and an ST of 20 gives 16; low figures are raised to 1, as with 3, where the
// formula falls just below 0.
std::int64_t PRAVValue(std::int64_t st) {
  return std::max<std::int64_t>(Round(Log10(static_cast<Ext>(st)) * 20 - 10), 1);
}

// The floor applies before the muzzle weight's 1 and the cap of 10 after it. With factor 1.5 and
// floor 3, a loaded weight of 1 gives 3, or 4 with the muzzle weight; a weight of 64 gives 12, cut
// to 10.
std::int64_t BulkValue(const RunContext& run) {
  const std::optional<ConfigurationRules> rules = SelectedConfiguration(run);
  std::int64_t bulk = 0;
  if (rules) bulk = std::max(Round(Sqrt(run.LoadedWeight) * rules->bulkFactor), rules->bulkFloor);
  if (run.in.MuzzleWeightBox) ++bulk;
  return std::min<std::int64_t>(bulk, 10);
}

std::int32_t MalfBase(std::int32_t tl) {
  if (tl >= 0 && tl <= 3) return 12;
  if (tl == 4) return 14;
  if (tl == 5) return 16;
  if (tl >= 6 && tl <= 12) return 17;
  return 0;
}

// A cheap grade takes off 1 once, even when both qualities are cheap. At tech level 10, very fine
// reliability alone gives 17 + 2 = 19, which AppendMalfLine shows as "Ver.".
std::int32_t MalfValue(const RunContext& run) {
  std::int32_t malf = MalfBase(run.TL());
  if (run.in.QualityReliable == kFine) malf += 1;
  if (run.in.QualityReliable == kVeryFine) malf += 2;
  if (run.in.QualityAccurate == kCheap || run.in.QualityReliable == kCheap) malf -= 1;
  return malf;
}

void AppendMalfLine(RunContext& run, std::int32_t malf) {
  if (malf >= 0 && malf < kMalfVerified) {
    run.AppendMain(Stat::Malf, malf);
  } else if (malf == kMalfVerified) {
    run.AppendMain(Stat::Malf, "Ver.");
  } else {
    run.AppendMain(Stat::Malf, "Ver. (Crit.)");
  }
}

}  // namespace

// Needs the run's loaded and empty weights computed beforehand. Recoil is worked out first because
// the ST formulas depend on it, though its line comes after Bulk.
void AppendStrengthLines(RunContext& run) {
  const std::int32_t rcl = RclValue(run);
  const std::int64_t st = STValue(run, rcl);
  AppendStrengthLine(run, Stat::ST, st);
  if (run.in.PRAVBox) AppendStrengthLine(run, Stat::PRAVST, PRAVValue(st));
  const std::int64_t bulk = BulkValue(run);
  run.AppendMain(Stat::Bulk, "-", bulk);
  // The line writes the minus sign as text before a figure that isn't negative, so the recorded
  // number is negated to match.
  run.out.values.bulk = -bulk;
  run.AppendMain(Stat::Rcl, rcl);
  run.out.values.rcl = rcl;
  if (run.Beam() == kPlasmaGun && run.in.PlasmaBlaster) {
    // The variant must directly follow the Rcl main line it belongs to; the recorded rcl stays the
    // main line's.
    run.AppendVariant(Stat::Rcl, "- Blaster/Shotgun Rcl ", "1");
  }
  run.MalfValue = MalfValue(run);
  AppendMalfLine(run, run.MalfValue);
  run.out.values.malf = run.MalfValue;
}

}  // namespace ferrovane
