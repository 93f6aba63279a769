// The power cells: what they weigh, the loaded weight to a tenth of a pound,
// the text that names them, and the Weight line.

#include <cstdint>
#include <string_view>

#include "design/design_steps.h"
#include "design/table_entry.h"

namespace ferrovane {

namespace {

constexpr int kChemicalPackTL = 9;

// One cell of each type: its name in the Weight line and its weight in lb
// (the nearest doubles), ordinary and paper. D, E and F cells weigh nothing.
struct CellType {
  std::string_view name;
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

// The text after the Weight line's slash: the count (of more than one cell)
// as typed, the cell's name, what kind of cell it is, and its TL where it
// differs from the weapon's.
struct CellDesignation {
  enum class Kind : std::uint8_t { Ordinary, Paper, ChemicalPack, Plasma, Cryo };
  std::string_view count;
  std::string_view name;
  Kind kind = Kind::Ordinary;
  std::int64_t price = 0;  // of a chemical pack
  bool showsTL = false;
  std::string_view tl;
};

// The longest kind: " (chemical pack; $" and the price, then ")".
constexpr std::size_t kCellKindSize = 19 + kIntTextSize;

std::size_t PieceSize(const CellDesignation& cell) {
  return cell.count.size() + cell.name.size() + kCellKindSize + ferrovane::PieceSize(" (TL") +
         cell.tl.size() + 1;
}

char* WritePiece(char* at, const CellDesignation& cell) {
  using Kind = CellDesignation::Kind;
  at = ferrovane::WritePiece(at, cell.count);
  at = ferrovane::WritePiece(at, cell.name);
  switch (cell.kind) {
    case Kind::Ordinary:
      break;
    case Kind::Paper:
      at = ferrovane::WritePiece(at, " (paper)");
      break;
    case Kind::ChemicalPack:
      at = ferrovane::WritePiece(at, " (chemical pack; $");
      at = ferrovane::WritePiece(at, cell.price);
      at = ferrovane::WritePiece(at, ")");
      break;
    case Kind::Plasma:
      at = ferrovane::WritePiece(at, " (plasma)");
      break;
    case Kind::Cryo:
      at = ferrovane::WritePiece(at, " (cryo)");
      break;
  }
  if (cell.showsTL) {
    at = ferrovane::WritePiece(at, " (TL");
    at = ferrovane::WritePiece(at, cell.tl);
    at = ferrovane::WritePiece(at, ")");
  }
  return at;
}

CellDesignation Designation(const RunContext& run, const CellType& cell, double cellWeight) {
  using Kind = CellDesignation::Kind;
  const DesignInputs& in = run.in;
  CellDesignation designation{run.CellCount > 1 ? std::string_view(in.CellNumberEdit) : "",
                              cell.name,
                              in.PaperBox ? Kind::Paper : Kind::Ordinary,
                              0,
                              false,
                              ""};
  if (run.Beam() == kLaser && run.Int(in.CellTL) == kChemicalPackTL && in.ChemPackBox) {
    designation.kind = Kind::ChemicalPack;
    designation.price = Round(Ext{cellWeight} * 20);
  }
  if (IsPlasmaBeam(run)) designation.kind = Kind::Plasma;
  if (run.Beam() == kFreezeRay) designation.kind = Kind::Cryo;
  designation.showsTL = in.CellTL != in.TLEdit;
  designation.tl = in.CellTL;
  return designation;
}

}  // namespace

void AppendWeightLine(RunContext& run) {
  run.CellCount = run.Int(run.in.CellNumberEdit);
  const CellType cell = TableEntry(kCellTypes, run.in.CellTypeBox);
  const double cellWeight = CellWeight(run, cell);
  run.LoadedWeight = LoadedWeight(run, cellWeight);
  const CellDesignation designation = Designation(run, cell, cellWeight);
  run.AppendMain(Stat::Weight, RealText{run.LoadedWeight, run.separator}, "/", designation);
  run.out.values.weight = run.LoadedWeight;
}

}  // namespace ferrovane
