// The Cost, LC, HP, HT and DR lines: the price from the empty weight, the
// generator, the options and the accessories; legality from the beam and the
// loaded weight; durability from the loaded weight and the house rule.

#include <algorithm>
#include <optional>

#include "design/choice_items.h"
#include "design/design_steps.h"
#include "design/table_entry.h"

namespace ferrovane {

namespace {

// Sizes the two house tables and bounds the TL test in TargetingSoftwarePrice. Raising it to 13
// would leave a zero at the end of both house tables until they are extended, and would let that
// test pass a column index of 4 into rows of four.
constexpr int kHighestTL = 12;

// Multiplies the cube of the dice: 2 dice give 8 * 18.4 = 147.2, rounded to 147 dollars.
constexpr Ext kFlamerCostPerCubedDie = 18.4L;
constexpr double kLowestCostFactor = 0.2;

struct BeamPrice {
  Ext costPerPound;  // of EmptyWeight
  std::int64_t baseLC;
};

// Indexed by Beam, so the rows must keep the order of that enum. The plasma flamer's cost of 0 is
// never multiplied in, since CostBase prices that beam from its dice; its LC is still read.
constexpr BeamPrice kBeamPrices[kBeamTypeCount] = {
    {500, 3},  {500, 4},  {2000, 3}, {3000, 3}, {500, 3},  {1000, 3}, {2000, 3},
    {3000, 2}, {1500, 3}, {2000, 3}, {0, 3},    {2000, 2}, {500, 3},  {1000, 3},
    {1000, 4}, {1000, 3}, {500, 3},  {2000, 3}, {5000, 3}, {500, 3},  {2000, 3},
};

BeamPrice SelectedBeamPrice(const RunContext& run) {
  return TableEntry(kBeamPrices, run.Beam());
}

// Later tests override earlier ones, so their order matters: the house rate of fire replaces the
// factor of the generator, the two plasma beams undo both, and a disposable weapon ends at 1
// whatever came before. With no generator selected (-1) the factor stays 0 unless the weapon is
// disposable.
double GeneratorCostFactor(const RunContext& run) {
  const int generator = run.in.GeneratorBox;
  const bool continuous = generator > kLastChargeGenerator;
  double factor = 0;
  if (generator >= 0 && generator < kLightAutomatic) factor = 1.0;
  if (generator == kLightAutomatic || generator == kHeavyAutomatic) factor = 2.0;
  if (run.in.HouseRoF && continuous) {
    // The surcharge grows with the square of the rate: 10 gives 1 + 0.5 * 0.5 = 1.25, and 20 gives
    // 2, the same as an automatic without the house rule.
    const Ext rateShare = static_cast<Ext>(run.Int(run.in.RoFEdit)) / 20;
    factor = Store(1 + rateShare * rateShare);
  }
  if (run.BeamIs({kPlasmaFlamer, kPlasmaLance}) && continuous) factor = 1.0;
  if (run.in.Disposable) factor = 1.0;
  return factor;
}

// A beam of 500 per pound at an empty weight of 10 with a light automatic generator gives 10 * 500
// * 2 = 10000. The plasma flamer ignores weight and generator alike.
std::int64_t CostBase(const RunContext& run) {
  const double generatorFactor = GeneratorCostFactor(run);
  const Ext dice = run.DamageDice;
  std::int64_t base =
      run.Beam() == kPlasmaFlamer
          ? Round(dice * dice * dice * kFlamerCostPerCubedDie)
          : Round(Ext{run.EmptyWeight} * SelectedBeamPrice(run).costPerPound * generatorFactor);
  // Quarters the base after it has been rounded, so a flamer base of 147 becomes 36.75 and then
  // 37.
  if (run.in.HeavyCheapBox) base = Round(static_cast<Ext>(base) / 4);
  return base;
}

// The running sum of the cost factor, held as a double after each addition.
class CostFactorSum {
 public:
  // Rounding to double at each step makes the order of the additions part of the result: moving a
  // call can change the last bits of the sum.
  void Add(bool when, Ext amount) {
    if (when) value_ = Store(value_ + amount);
  }
  void AddPerSetting(std::initializer_list<bool> settings, Ext amount) {
    for (bool setting : settings) Add(setting, amount);
  }
  // The floor applies to the finished sum only, so discounts may take it lower on the way. A cheap
  // neural disruptor with no effect chosen reaches 1 - 0.5 - 0.6 = -0.1 and is charged at 0.2.
  double Floored() const { return std::max(value_, kLowestCostFactor); }

 private:
  double value_ = 1.0;
};

// The square of the styling level, indexed by StylingBox.
constexpr Ext kStylingFactors[] = {0, 1, 4, 9};

// Each setting is tested together with its beam, so one left on from another beam type adds
// nothing to the price.
void AddBeamOptionFactors(const RunContext& run, CostFactorSum& sum) {
  const DesignInputs& in = run.in;
  const bool plasmaGun = run.Beam() == kPlasmaGun;
  const bool laser = run.Beam() == kLaser;
  sum.Add(plasmaGun && in.PlasmaNoNormal, -0.4L);
  sum.Add(plasmaGun && in.PlasmaBlaster, 0.4L);
  sum.Add(plasmaGun && in.DiffuseBox, 0.4L);
  sum.Add(run.BeamIs({kBlaster, kNeutralParticleBeam}) && in.OmniBlaster, 1);
  sum.Add(run.Beam() == kForceBeam && in.NoKineticStun, -0.1L);
  sum.Add(run.BeamIs({kLaser, kXRayLaser, kGraser}) && in.PulseLaser && !in.NoNonPulse, 1);
  sum.Add(laser && in.DazzleMode, 0.1L);
  sum.Add(laser && in.BlindingMode, 0.1L);
  // The starting -0.5 cancels the first effect chosen: one effect leaves the factor unchanged, two
  // add 0.5, and all six add 2.5. The mind disruptor below works the same way.
  if (run.Beam() == kNeuralDisruptor) {
    sum.Add(true, -0.5);
    sum.AddPerSetting(
        {in.Agony, in.NeuralDeath, in.Ecstasy, in.NeuralStun, in.Paralysis, in.Seizure}, 0.5);
  }
  if (run.Beam() == kMindDisruptor) {
    sum.Add(true, -0.5);
    sum.AddPerSetting({in.Hypnogogic, in.DeathBeam, in.Insanity, in.PsionicNeutralizer}, 0.5);
  }
}

// Options add to one another instead of multiplying: fine accuracy and fine reliability give 1 +
// 0.75 + 0.25 = 2.
double CostFactor(const RunContext& run) {
  const DesignInputs& in = run.in;
  CostFactorSum sum;
  sum.Add(in.StylingBox > 0, TableEntry(kStylingFactors, in.StylingBox));
  sum.Add(true, run.RealOr(in.ArbCF, 0.0));
  AddBeamOptionFactors(run, sum);
  sum.Add(in.DisguisedBox, 4);
  const std::int32_t focusLevel = run.Int(in.GraviticFocusEdit);
  if (focusLevel > 0) sum.Add(true, PowerOfTwo(focusLevel));
  sum.Add(in.RuggedBox, 1);
  sum.Add(in.FieldJacketedBox, 1);
  sum.Add(in.FTLBox, 1);
  sum.Add(in.QualityReliable == kFine, 0.25);
  sum.Add(in.QualityReliable == kVeryFine, 1.25);
  sum.Add(in.QualityAccurate == kFine, 0.75);
  sum.Add(in.QualityAccurate == kVeryFine, 3.75);
  // A single test for both boxes, so the discount is taken once even when both are cheap.
  sum.Add(in.QualityAccurate == kCheap || in.QualityReliable == kCheap, -0.6L);
  return sum.Floored();
}

// Pairs an input flag with its price through a member pointer, so a new priced flag needs only a
// table row. Negative dollars lower the total.
struct FlagPrice {
  bool DesignInputs::*flag;
  std::int64_t dollars;
};

// Counted only when HUDLinkBox is set; see HUDLinkPrice.
constexpr FlagPrice kHUDLinkFeatures[] = {
    {&DesignInputs::DataChip, 1},      {&DesignInputs::GreenEyes, -10},
    {&DesignInputs::MicroRadio, 10},   {&DesignInputs::SecureEncryption, 500},
    {&DesignInputs::TinyComputer, 50},
};

constexpr FlagPrice kRecognitionGripFeatures[] = {
    {&DesignInputs::RGGlove, 50},
    {&DesignInputs::RGGPS, -5},
    {&DesignInputs::RGIFF, -5},
};

// Each of these is priced on its own flag, with no other box required.
constexpr FlagPrice kAccessories[] = {
    {&DesignInputs::TransponderRingBox, 100},
    {&DesignInputs::SDATBox, 100},
    {&DesignInputs::DTagBox, 20},
    {&DesignInputs::BipodBox, 100},
    {&DesignInputs::IFFBox, 100},
    {&DesignInputs::AccRailU, 100},
    {&DesignInputs::AccRailO, 100},
    {&DesignInputs::AccRailS, 100},
    {&DesignInputs::AccRailT, 100},
    {&DesignInputs::SmartgripBox, 500},
    {&DesignInputs::FoldingStockBox, 100},
    {&DesignInputs::AntiTamper, -50},
    {&DesignInputs::CTSBox, 1000},
    {&DesignInputs::ETSBox, 8000},
    {&DesignInputs::MuzzleWeightBox, 100},
};

template <std::size_t N>
std::int64_t FlagPrices(const DesignInputs& in, const FlagPrice (&prices)[N]) {
  std::int64_t dollars = 0;
  for (const FlagPrice& price : prices) {
    if (in.*price.flag) dollars += price.dollars;
  }
  return dollars;
}

// Iron sights by configuration: nothing on a Staff or a Cannon.
constexpr std::int64_t kIronSightsPrices[kConfigurationCount] = {50, 50, 100, 0, 100, 0};
constexpr std::int64_t kCamouflagePrices[] = {0, 10, 250, 1000, 1500, 2000, 2500};
constexpr std::int64_t kMuzzlePrices[] = {0, 175, 25, 100, 250};

// Targeting software by level (+1, +2) and TL: 0 to 9, 10, 11, 12.
constexpr std::int64_t kTargetingSoftwarePrices[2][4] = {{500, 50, 5, 1}, {1500, 150, 15, 2}};

// TL 0 to 9 share the first column and each later TL has its own: level +1 at TL 11 reads column 2
// and costs 5. A level of 0 or -1, or a TL outside the table, costs nothing.
std::int64_t TargetingSoftwarePrice(const RunContext& run) {
  const int level = run.in.TargetingSoftware;
  if (level != 1 && level != 2) return 0;
  const std::int32_t tl = run.TL();
  if (tl < 0 || tl > kHighestTL) return 0;
  return kTargetingSoftwarePrices[level - 1][std::max(tl - 9, 0)];
}

// Without the link its features and software are free of charge even if still set. With it, +1
// software at TL 10 and no features come to 250 + 50 = 300.
std::int64_t HUDLinkPrice(const RunContext& run) {
  if (!run.in.HUDLinkBox) return 0;
  return 250 + FlagPrices(run.in, kHUDLinkFeatures) + TargetingSoftwarePrice(run);
}

std::int64_t RecognitionGripPrice(const DesignInputs& in) {
  return in.RecognitionGripBox ? 100 + FlagPrices(in, kRecognitionGripFeatures) : 0;
}

// The accessories in whole dollars; extended precision holds every 64-bit
// whole number exactly, so the gravitic compensator's share cannot overflow
// the sum.
Ext AccessoryDollars(const RunContext& run) {
  const DesignInputs& in = run.in;
  Ext dollars = in.IronSightsBox ? TableEntry(kIronSightsPrices, in.ConfigurationBox) : 0;
  dollars += HUDLinkPrice(run);
  dollars += RecognitionGripPrice(in);
  dollars += FlagPrices(in, kAccessories);
  dollars += TableEntry(kCamouflagePrices, in.CamouflageBox);
  dollars += TableEntry(kMuzzlePrices, in.MuzzleBox);
  // Charges 100 for each full ten of the empty weight: 25 gives 200, and 9 gives nothing.
  if (in.GravCompBox) dollars += static_cast<Ext>(Trunc(Ext{run.EmptyWeight} / 10)) * 100;
  return dollars;
}

// The cost factor applies to the base alone and accessories are added at face value: a base of
// 5000 at factor 1.25 with a bipod is 6250 + 100 = 6350.
std::int64_t CostValue(const RunContext& run) {
  const std::int64_t base = CostBase(run);
  const std::int64_t beforeAccessories = Round(static_cast<Ext>(base) * CostFactor(run));
  return Round(static_cast<Ext>(beforeAccessories) + AccessoryDollars(run));
}

// Both weight tests are strict and they accumulate: a laser starts at 3, keeps it at exactly 5
// pounds, drops to 2 above that and to 1 above 15.
std::int64_t LCValue(const RunContext& run) {
  std::int64_t lc = SelectedBeamPrice(run).baseLC;
  if (run.LoadedWeight > 5.0) --lc;
  if (run.LoadedWeight > 15.0) --lc;
  return std::max<std::int64_t>(lc, 0);
}

// The cube root is rounded first; the product is taken in extended precision
// so that one beyond the 64-bit range fails as a Round does.
std::int64_t HPValue(const RunContext& run) {
  // Rounding before the multiplication makes HP move in steps of 4: a loaded weight of 10 has a
  // cube root of about 2.15, which gives 2 and so 8 HP.
  const std::int64_t root = Round(Power(run.LoadedWeight, 1.0L / 3));
  return Round(static_cast<Ext>(root) * 4);
}

// House-ruled HT and DR by TL 0 to 12.
constexpr std::int64_t kHouseHT[kHighestTL + 1] = {10, 10, 10, 10, 10, 10, 10,
                                                   10, 10, 10, 11, 11, 12};
constexpr std::int64_t kHouseDR[kHighestTL + 1] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 9, 14, 20};

// The parameter type fixes the table's length, so a table without exactly one entry per TL does
// not compile.
std::int64_t HouseRuled(const RunContext& run, const std::int64_t (&table)[kHighestTL + 1]) {
  return TableEntry(table, run.TL());
}

// Ruggedness adds to HT but doubles DR, in both cases after the house rule: at TL 11 a rugged
// weapon has HT 11 + 2 = 13 and DR 14 * 2 = 28.
std::int64_t HTValue(const RunContext& run) {
  const std::int64_t ht = run.in.HouseDRBox ? HouseRuled(run, kHouseHT) : 10;
  return run.in.RuggedBox ? ht + 2 : ht;
}

std::int64_t DRValue(const RunContext& run) {
  const std::int64_t dr = run.in.HouseDRBox ? HouseRuled(run, kHouseDR) : 4;
  return run.in.RuggedBox ? dr * 2 : dr;
}

// A main line of a whole number, and its value.
void AppendFigure(RunContext& run, Stat stat, std::int64_t n, std::optional<std::int64_t>& value) {
  run.AppendMain(stat, n);
  value = n;
}

}  // namespace

// Reads the weights and damage dice already held in the run, so those must be set before this
// call. Every figure is both printed and stored in the output values from the same variable, which
// keeps the two in agreement.
void AppendCostLines(RunContext& run) {
  StatValues& values = run.out.values;
  const std::int64_t cost = CostValue(run);
  run.AppendMain(Stat::Cost, "$", cost);
  values.cost = cost;
  AppendFigure(run, Stat::LC, LCValue(run), values.lc);
  AppendFigure(run, Stat::HP, HPValue(run), values.hp);
  AppendFigure(run, Stat::HT, HTValue(run), values.ht);
  AppendFigure(run, Stat::DR, DRValue(run), values.dr);
}

}  // namespace ferrovane
