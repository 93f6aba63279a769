// The rate-of-fire lines and the Shots line: how many shots the carried cells
// give at the weapon's damage, and how they are reloaded.

#include <optional>
#include <string_view>

#include "design/choice_items.h"
#include "design/design_steps.h"

namespace ferrovane {

namespace {

// "RoF: " forms of the three charge generators, and their shots a second; a
// flamer adds " (Jet)".
constexpr std::string_view kChargeRates[kLastChargeGenerator + 1] = {"1/10", "1/5", "1/3"};
constexpr double kChargeRateValues[kLastChargeGenerator + 1] = {1.0 / 10, 1.0 / 5, 1.0 / 3};

// False for an index outside the generator list, so a caller that checks this first may use
// GeneratorBox as an index.
bool HasGenerator(const RunContext& run) {
  return run.in.GeneratorBox >= 0 && run.in.GeneratorBox < kGeneratorCount;
}

// Tests the upper bound alone: a negative index passes too. Both callers rule that out with
// HasGenerator before they index kChargeRates.
bool IsCharge(const RunContext& run) {
  return run.in.GeneratorBox <= kLastChargeGenerator;
}

// The RoF line's value as written (the rate, then " (Jet)" for a charged
// flamer), and as shots a second where it is a number.
struct RateOfFire {
  // A view of a literal or of the run's RoFEdit, so it must not outlive the inputs.
  std::string_view text;
  bool jet;
  std::optional<double> value;
};

// Uses the parse that does not raise: text that is not a number leaves the value empty and the run
// goes on, with the text still printed as typed.
std::optional<double> EditedRate(const RunContext& run) {
  double rate = 0;
  if (!TryParseReal(run.in.RoFEdit, run.separator, rate)) return std::nullopt;
  return rate;
}

// A charge generator decides the rate whatever the beam. With the other generators a flamer has no
// numeric rate, a lance fires once a second, and the remaining beams take the edit as typed.
RateOfFire GeneratorRateOfFire(const RunContext& run) {
  if (IsCharge(run)) {
    const int generator = run.in.GeneratorBox;
    return {kChargeRates[generator], run.Beam() == kPlasmaFlamer, kChargeRateValues[generator]};
  }
  switch (run.Beam()) {
    case kPlasmaFlamer:
      return {"Jet", false, std::nullopt};
    case kPlasmaLance:
      return {"1", false, 1};
    default:
      return {run.in.RoFEdit, false, EditedRate(run)};
  }
}

void AppendRateOfFireLine(RunContext& run) {
  // A disposable weapon gets its line even with no generator chosen. Otherwise a missing generator
  // means no line, and values.rof is left as it was.
  if (!run.in.Disposable && !HasGenerator(run)) return;
  const RateOfFire rof =
      run.in.Disposable ? RateOfFire{"1 (single use)", false, 1} : GeneratorRateOfFire(run);
  if (rof.jet) {
    run.AppendMain(Stat::RoF, rof.text, " (Jet)");
  } else {
    run.AppendMain(Stat::RoF, rof.text);
  }
  run.out.values.rof = rof.value;
}

void AppendBlasterRateOfFireLine(RunContext& run) {
  if (run.Beam() != kPlasmaGun || !run.in.PlasmaBlaster || !HasGenerator(run)) return;
  const Ext df = run.DfValue;
  // The cube is taken in extended precision and rounded once, at the end: a DfValue of 1.5 gives
  // 3.375, so 3 shots, and 2.5 gives 15.625, so 16. An edit that is not a number has already
  // become 1.0, which gives 1.
  const std::int64_t shotsPerPulse = Round(df * df * df);
  const std::string_view rate =
      IsCharge(run) ? kChargeRates[run.in.GeneratorBox] : std::string_view(run.in.RoFEdit);
  run.AppendVariant(Stat::RoF, "- Blaster/Shotgun RoF: ", rate, " x ", shotsPerPulse);
}

// Shots per unit of cell power at one die, for one band of weapon TLs. Cell
// TLs 9 to 12 take their column; cell TLs 0 to 8 take K / (m * (9 - cell TL)).
// A row with a flag applies only when that flag has the row's state. The
// values are doubles, exact as listed but for 91.2, its nearest double.
struct ShotsRow {
  int beam;
  int lowTL;
  int highTL;
  // Null when the row applies whatever the options are; flagOn is then not read.
  bool DesignInputs::*flag;
  bool flagOn;
  double k;
  double m;
  double cellTL9To12[4];
};

constexpr bool DesignInputs::*kChemPack = &DesignInputs::ChemPackBox;
constexpr bool DesignInputs::*kHouseShots = &DesignInputs::HousePlasmaShots;

// For one beam the TL bands, together with the flag states, do not overlap, so at most one row
// matches and the order of rows does not matter. Between them they cover weapon TLs 0 to 12; a new
// row must keep both properties.
constexpr ShotsRow kShotsRows[] = {
    {kLaser, 0, 9, kChemPack, false, 225, 4, {225, 900, 3600, 14400}},
    {kLaser, 0, 9, kChemPack, true, 320, 4, {320, 900, 3600, 14400}},
    {kLaser, 10, 12, kChemPack, false, 450, 4, {450, 1800, 7200, 28800}},
    {kLaser, 10, 12, kChemPack, true, 640, 4, {640, 1800, 7200, 28800}},
    {kForceBeam, 0, 10, nullptr, false, 270, 4, {270, 1080, 4320, 17280}},
    {kForceBeam, 11, 12, nullptr, false, 540, 4, {540, 2160, 8640, 34560}},
    {kBlaster, 0, 10, nullptr, false, 34, 4, {34, 135, 540, 2160}},
    {kBlaster, 11, 12, nullptr, false, 68, 4, {68, 270, 1080, 4320}},
    {kNeutralParticleBeam, 0, 10, nullptr, false, 17, 4, {17, 68, 270, 1080}},
    {kNeutralParticleBeam, 11, 12, nullptr, false, 68, 4, {67.5, 270, 1080, 4320}},
    {kRainbowLaser, 0, 11, nullptr, false, 112, 4, {112, 450, 1800, 7200}},
    {kRainbowLaser, 12, 12, nullptr, false, 225, 4, {225, 900, 3600, 14400}},
    {kXRayLaser, 0, 11, nullptr, false, 112, 4, {112, 450, 1800, 7200}},
    {kXRayLaser, 12, 12, nullptr, false, 225, 4, {225, 900, 3600, 14400}},
    {kGravitonBeam, 0, 11, nullptr, false, 14, 4, {14, 56, 225, 900}},
    {kGravitonBeam, 12, 12, nullptr, false, 28, 4, {28, 112, 450, 1800}},
    {kPulsar, 0, 11, nullptr, false, 135, 4, {135, 540, 2160, 8640}},
    {kPulsar, 12, 12, nullptr, false, 270, 4, {270, 1080, 4320, 17280}},
    {kGraser, 0, 12, nullptr, false, 28, 4, {28, 112, 450, 1800}},
    {kPlasmaGun, 0, 12, kHouseShots, false, 2700, 2.5, {2700, 6750, 16875, 42187.5}},
    {kPlasmaGun, 0, 12, kHouseShots, true, 843.75, 8, {843.75, 6750, 54000, 216000}},
    {kPlasmaFlamer, 0, 12, nullptr, false, 270, 2.5, {1800, 4500, 11250, 28125}},
    {kPlasmaLance, 0, 12, nullptr, false, 270, 2.5, {91.2, 228, 570, 1425}},
    {kFreezeRay, 0, 9, nullptr, false, 112, 4, {112, 448, 1782, 7168}},
    {kFreezeRay, 10, 12, nullptr, false, 224, 4, {224, 896, 3584, 14336}},
    {kHighOutputPulseLaser, 0, 12, nullptr, false, 2083, 4, {2083, 8333, 33333, 133333}},
    {kElectrolaser, 0, 12, nullptr, false, 2304, 4, {2304, 9716, 18432, 73729}},
    {kSonicScreamer, 0, 12, nullptr, false, 1780, 4, {1780, 7120, 28480, 113920}},
    {kSonicStunner, 0, 12, nullptr, false, 445, 4, {445, 1780, 7120, 28480}},
    {kNeuralDisruptor, 0, 12, nullptr, false, 112, 4, {111.25, 445, 1780, 7120}},
    {kMindDisruptor, 0, 12, nullptr, false, 28, 4, {28, 111.25, 445, 1780}},
    {kDisintegrator, 0, 12, nullptr, false, 7, 4, {6.25, 25, 100, 400}},
    {kSingularityBeam, 0, 12, nullptr, false, 68, 4, {68, 270, 1080, 4320}},
};

// Empty when the beam has no row or the weapon TL lies outside 0 to 12.
std::optional<ShotsRow> FindShotsRow(const RunContext& run, std::int32_t weaponTL) {
  for (const ShotsRow& row : kShotsRows) {
    if (row.beam != run.Beam() || weaponTL < row.lowTL || weaponTL > row.highTL) continue;
    if (row.flag == nullptr || run.in.*row.flag == row.flagOn) return row;
  }
  return std::nullopt;
}

double ShotsFactorForCellTL(const ShotsRow& row, std::int32_t cellTL) {
  if (cellTL >= 9 && cellTL <= 12) return row.cellTL9To12[cellTL - 9];
  // With k 225 and m 4, cell TL 8 gives 225 / 4 = 56.25 and cell TL 7 gives 225 / 8 = 28.125. The
  // bound below 9 keeps the divisor from reaching zero.
  if (cellTL >= 0 && cellTL < 9) return Store(Div(row.k, Ext{row.m} * (9 - cellTL)));
  return 0;
}

// The weapon TL is parsed first, and the cell TL only once a row is found, so without a row a bad
// cell TL does not stop the run here. A factor of 0 leads to a shot count of 0, not to an error.
double ShotsFactor(const RunContext& run) {
  const std::optional<ShotsRow> row = FindShotsRow(run, run.TL());
  if (!row) return 0;
  const double factor = ShotsFactorForCellTL(*row, run.Int(run.in.CellTL));
  return run.Beam() == kLaser && run.in.BlueGreen ? Store(Ext{factor} / 2) : factor;
}

constexpr int kCellTypeCount = 6;

struct CellType {
  double power;
  std::string_view reload;
  std::string_view paperReload;
};

// Indexed by CellTypeBox, so the order must match that list and the cell table behind the Weight
// line.
constexpr CellType kCellTypes[kCellTypeCount] = {
    {0.01, "(3)", "(3)"}, {0.1, "(3)", "(3)"},  {1, "(3)", "(3)"},
    {10, "(5)", "(6)"},   {100, "(5)", "(12)"}, {1000, "(5)", "(24)"},
};

std::optional<CellType> SelectedCellType(const RunContext& run) {
  if (run.in.CellTypeBox < 0 || run.in.CellTypeBox >= kCellTypeCount) return std::nullopt;
  return kCellTypes[run.in.CellTypeBox];
}

// The two options multiply together: a cell of power 1 with both set gives 10. Each step is stored
// as a double before the next. No valid cell type gives 0.
double CellPower(const RunContext& run) {
  const std::optional<CellType> cell = SelectedCellType(run);
  double power = cell ? cell->power : 0;
  if (run.in.NonrechargeBox) power = Store(Ext{power} * 2);
  if (run.in.SuperscienceBox) power = Store(Ext{power} * 5);
  return power;
}

// Needs DamageDice and CellCount set by earlier steps. One cell of power 1 with a factor of 225 at
// 2 dice gives 225 / 8 = 28.125, cut to 28 whole shots. Zero dice make Div stop the run.
std::int64_t ShotCount(const RunContext& run, double shotsFactor) {
  const Ext dice = run.DamageDice;
  const Ext energy = (static_cast<Ext>(run.CellCount) * CellPower(run)) * shotsFactor;
  return Trunc(Div(energy, dice * dice * dice));
}

// The marks after the shot count: the reload time, then what the cells are.
struct ReloadMarks {
  std::string_view reload;
  bool nonrechargeable;
  bool superscience;
};

// An upper bound: both marks are counted whether set or not, so the size covers whatever
// WritePiece below writes. A mark added there must be counted here.
std::size_t PieceSize(const ReloadMarks& marks) {
  return marks.reload.size() + ferrovane::PieceSize("(non-rechargeable)") +
         ferrovane::PieceSize("(superscience)");
}
char* WritePiece(char* at, const ReloadMarks& marks) {
  // The qualifier is needed: inside this namespace the plain name finds the overload for
  // ReloadMarks and hides the general ones.
  at = ferrovane::WritePiece(at, marks.reload);
  if (marks.nonrechargeable) at = ferrovane::WritePiece(at, "(non-rechargeable)");
  if (marks.superscience) at = ferrovane::WritePiece(at, "(superscience)");
  return at;
}

// The views point at literals, not into the local copy of the cell, so they stay valid after the
// return. With no valid cell type the reload text is empty.
ReloadMarks Reload(const RunContext& run) {
  const std::optional<CellType> cell = SelectedCellType(run);
  const std::string_view reload = !cell ? "" : run.in.PaperBox ? cell->paperReload : cell->reload;
  return {reload, run.in.NonrechargeBox, run.in.SuperscienceBox};
}

}  // namespace

void AppendRateOfFireLines(RunContext& run) {
  AppendRateOfFireLine(run);
  AppendBlasterRateOfFireLine(run);
  // Counted before the Shots line is begun, so a parse or division that fails here leaves the
  // rate-of-fire lines in place but no part of this one.
  const std::int64_t shots = ShotCount(run, ShotsFactor(run));
  run.AppendMain(Stat::Shots, shots, Reload(run));
  run.out.values.shots = shots;
}

}  // namespace ferrovane
