// The weapon's weight without cells: the cube law over the damage dice, the
// weight factors of beam, tech level, focal array and generator, the
// accessories, and the finishing options rounded to hundredths of a pound.

#include <iterator>

#include "design/choice_items.h"
#include "design/design_steps.h"
#include "design/table_entry.h"

namespace ferrovane {

namespace {

constexpr int kProgrammableCamouflage = 2;
constexpr int kFirstChameleonSurface = 3;
constexpr int kLastChameleonSurface = 6;

// Table values are doubles: 3.1, 0.6, 0.7, 0.8 and 1.6 are their nearest doubles.
constexpr double kWeightDivisors[kBeamTypeCount] = {
    3, 4, 3, 3, 3, 3, 1.5, 6, 3, 6, 3, 6, 2, 5, 3.1, 2.75, 2.75, 2.75, 2.75, 32, 2.5,
};

constexpr double kFocalWeightFactors[] = {0.25, 0.5, 0.8, 1.0, 1.25, 1.6, 2.0};
constexpr double kGeneratorWeightFactors[] = {0.5, 0.6, 0.7, 1.0, 1.25, 1.25, 2.0};

// The TL weight factors fall by tech level; each beam type gives the highest
// TL that still receives each factor (kNoTL: no TL receives it).
constexpr int kMaxTL = 12;
constexpr int kNoTL = -1;
constexpr double kTLWeightFactors[] = {32, 4, 1, 0.5, 0.25, 0.125};

struct TLWeightRow {
  int lastTL[std::size(kTLWeightFactors)];
};

constexpr TLWeightRow kTLWeightRows[kBeamTypeCount] = {
    {{8, 9, 10, 11, 12, kNoTL}},          // Laser
    {{8, 9, 10, 11, 12, kNoTL}},          // Force Beam
    {{9, 10, 11, 12, kNoTL, kNoTL}},      // Blaster
    {{9, 10, 11, 12, kNoTL, kNoTL}},      // Neutral Particle Beam
    {{9, 10, 11, 12, kNoTL, kNoTL}},      // Rainbow Laser
    {{9, 10, 11, 12, kNoTL, kNoTL}},      // X-Ray Laser
    {{9, 10, 11, 12, kNoTL, kNoTL}},      // Graviton Beam
    {{10, 11, 12, kNoTL, kNoTL, kNoTL}},  // Pulsar
    {{10, 11, 12, kNoTL, kNoTL, kNoTL}},  // Graser
    {{8, 9, 10, 11, 12, kNoTL}},          // Plasma Gun
    {{7, 8, 9, 10, 12, kNoTL}},           // Plasma Flamer
    {{8, 9, 10, 11, 12, kNoTL}},          // Plasma Lance
    {{7, 8, 9, 10, 11, 12}},              // Freeze Ray
    {{8, 9, 10, 11, 12, kNoTL}},          // High-Output Pulse Laser
    {{7, 8, 9, 10, 11, 12}},              // Electrolaser
    {{8, 9, 10, 11, 12, kNoTL}},          // Sonic Screamer
    {{8, 9, 10, 11, 12, kNoTL}},          // Sonic Stunner
    {{9, 10, 11, 12, kNoTL, kNoTL}},      // Neural Disruptor
    {{10, 11, 12, kNoTL, kNoTL, kNoTL}},  // Mind Disruptor
    {{10, 11, 12, kNoTL, kNoTL, kNoTL}},  // Disintegrator
    {{9, 10, 11, 12, kNoTL, kNoTL}},      // Singularity Beam
};

double TLWeightFactor(const RunContext& run) {
  const int tl = run.TLOr(0);
  if (run.Beam() < 0 || run.Beam() >= kBeamTypeCount || tl < 0 || tl > kMaxTL) return 0;
  const TLWeightRow& row = kTLWeightRows[run.Beam()];
  for (std::size_t i = 0; i < std::size(kTLWeightFactors); ++i) {
    if (tl <= row.lastTL[i]) return kTLWeightFactors[i];
  }
  return 0;
}

double GeneratorWeightFactor(const RunContext& run) {
  const DesignInputs& in = run.in;
  const bool continuousGenerator = in.GeneratorBox > kLastChargeGenerator;
  double factor = TableEntry(kGeneratorWeightFactors, in.GeneratorBox);
  if (in.HouseRoF && continuousGenerator) {
    const Ext share = static_cast<Ext>(run.Int(in.RoFEdit)) / 20;
    factor = Store(share * share + 1);
  }
  if (in.GatlingBox) factor = 2.0;
  if (continuousGenerator && run.BeamIs({kPlasmaFlamer, kPlasmaLance})) factor = 1.0;
  if (in.Disposable) factor = 0.1;
  return factor;
}

// The running sum of the accessories' weight, held as a double after each
// addition.
class AccessoryWeightSum {
 public:
  explicit AccessoryWeightSum(double start) : value_(start) {}
  void Add(bool fitted, Ext weight) {
    if (fitted) value_ = Store(value_ + weight);
  }
  double value() const { return value_; }

 private:
  double value_;
};

double AccessoryWeight(const RunContext& run) {
  const DesignInputs& in = run.in;
  const bool beamer = in.ConfigurationBox == kBeamer;
  const bool smallCompensator = in.ConfigurationBox >= kBeamer && in.ConfigurationBox <= kSMG;
  // The internal B cell, of paper or not.
  AccessoryWeightSum sum(in.PaperBox ? 0.005 : 0.05);
  sum.Add(in.IronSightsBox && beamer, 0.1L);
  sum.Add(in.IronSightsBox && !beamer, 0.2L);
  sum.Add(in.AccRailS, 0.2L);
  sum.Add(in.AccRailT, 0.2L);
  sum.Add(in.AccRailU, 0.2L);
  sum.Add(in.AccRailO, 0.2L);
  sum.Add(in.CTSBox, 0.5L);
  sum.Add(in.ETSBox, 2.0L);
  sum.Add(in.DataChip, 0.01L);
  sum.Add(in.TinyComputer, 0.05L);
  sum.Add(in.BipodBox, 0.5L);
  sum.Add(in.CamouflageBox == kProgrammableCamouflage, 0.5L);
  sum.Add(in.CamouflageBox >= kFirstChameleonSurface && in.CamouflageBox <= kLastChameleonSurface,
          1.0L);
  sum.Add(in.MuzzleWeightBox, 0.25L);
  sum.Add(in.MuzzleBox == kCompensator && smallCompensator, 0.1L);
  sum.Add(in.MuzzleBox == kCompensator && !smallCompensator, 0.25L);
  sum.Add(in.MuzzleBox == kFlashHider, 0.1L);
  sum.Add(in.MuzzleBox == kZeroGCompensator, 0.5L);
  sum.Add(in.FoldingStockBox, 0.5L);
  sum.Add(true, run.RealOr(in.ArbWeight, 0.0));
  return sum.value();
}

}  // namespace

void ComputeBaseWeight(RunContext& run) {
  const double superFactor = run.in.SuperBox ? 0.5 : 1.0;
  const double weightDivisor = TableEntry(kWeightDivisors, run.Beam());
  const double tlWeightFactor = TLWeightFactor(run);
  const double focalWeightFactor = TableEntry(kFocalWeightFactors, run.in.FocalArrayBox);
  const double generatorWeightFactor = GeneratorWeightFactor(run);
  run.AccessoryWeight = AccessoryWeight(run);
  const Ext share = Div(Ext{run.DamageDice} * superFactor, weightDivisor);
  const Ext cube = share * (share * share);
  run.BaseWeight = Store(cube * focalWeightFactor * generatorWeightFactor * tlWeightFactor);
}

void FinishEmptyWeight(RunContext& run) {
  if (run.in.GravCompBox) {
    const Ext compensatorWeight = static_cast<Ext>(Trunc(Ext{run.BaseWeight} / 10));
    run.AccessoryWeight = Store(run.AccessoryWeight + compensatorWeight);
  }
  if (run.in.RuggedBox) run.BaseWeight = Store(1.2L * run.BaseWeight);
  if (run.in.HeavyCheapBox) run.BaseWeight = Store(Ext{run.BaseWeight} * 2);
  const double weight = Store(Ext{run.BaseWeight} + run.AccessoryWeight);
  const double hundredths = Store(Ext{weight} * 100);
  run.EmptyWeight = Store(static_cast<Ext>(Round(hundredths)) / 100);
}

}  // namespace ferrovane
