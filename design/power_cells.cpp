// The power cells: what they weigh, the loaded weight to a tenth of a pound,
// the text that names them, and the Weight line.

#include <string>

#include "design/design_steps.h"
#include "design/table_entry.h"

namespace ferrovane {

namespace {

constexpr int kChemicalPackTL = 9;

// One cell of each type: its name in the Weight line and its weight in lb
// (the nearest doubles), ordinary and paper. D, E and F cells weigh nothing.
struct CellType {
  const char* name = "";
  double weight = 0;
  double paperWeight = 0;
};

constexpr CellType kCellTypes[] = {
    {"A", 0.005, 0.0005}, {"B", 0.05, 0.005}, {"C", 0.5, 0.05},
    {"Dp", 0, 0},         {"Ep", 0, 0},       {"Fp", 0, 0},
};

bool IsPlasmaBeam(const RunContext& run) {
  return run.BeamIs({kPlasmaGun, kPlasmaFlamer, kPlasmaLance});
}

// Plasma and cryo beams draw on one cell of the chosen type, whatever the
// count and the paper option.
double CellWeight(const RunContext& run, const CellType& cell) {
  if (IsPlasmaBeam(run) || run.Beam() == kFreezeRay) return cell.weight;
  const double oneCell = run.in.PaperBox ? cell.paperWeight : cell.weight;
  return Store(static_cast<Ext>(run.CellCount) * oneCell);
}

// EmptyWeight plus the cells, to tenths, through the stored sum and the
// stored tenfold sum.
double LoadedWeight(const RunContext& run, double cellWeight) {
  const double sum = Store(Ext{run.EmptyWeight} + cellWeight);
  const double tenths = Store(Ext{sum} * 10);
  return Store(static_cast<Ext>(Round(tenths)) / 10);
}

std::string CellDesignation(const RunContext& run, const CellType& cell, double cellWeight) {
  const DesignInputs& in = run.in;
  const std::string prefix = run.CellCount > 1 ? in.CellNumberEdit : "";
  std::string text = prefix + cell.name + (in.PaperBox ? " (paper)" : "");
  if (run.Beam() == kLaser && run.Int(in.CellTL) == kChemicalPackTL && in.ChemPackBox) {
    const std::string price = IntToText(Round(Ext{cellWeight} * 20));
    text = prefix + cell.name + " (chemical pack; $" + price + ")";
  }
  if (IsPlasmaBeam(run)) text = prefix + cell.name + " (plasma)";
  if (run.Beam() == kFreezeRay) text = prefix + cell.name + " (cryo)";
  if (in.CellTL != in.TLEdit) text += " (TL" + in.CellTL + ")";
  return text;
}

}  // namespace

void AppendWeightLine(RunContext& run) {
  run.CellCount = run.Int(run.in.CellNumberEdit);
  const CellType cell = TableEntry(kCellTypes, run.in.CellTypeBox);
  const double cellWeight = CellWeight(run, cell);
  run.LoadedWeight = LoadedWeight(run, cellWeight);
  const std::string designation = CellDesignation(run, cell, cellWeight);
  run.AppendMain(Stat::Weight, {FormatReal(run.LoadedWeight, run.separator), "/", designation});
  run.out.values.weight = run.LoadedWeight;
}

}  // namespace ferrovane
