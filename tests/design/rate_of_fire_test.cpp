/*
 * Checks the step that writes the RoF, Blaster/Shotgun RoF and Shots lines, by itself and with
 * hand-set inputs. A test fills the form fields, passes dice, Df and cell count as run values, and
 * compares the appended lines and the error. The expected shots are cell power times cells times a
 * factor, divided by the cube of the dice and cut to a whole number. Short case tables cover the
 * branches, while the full set of factors is compared with a table parsed from text, which shares
 * no data with the step.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string_view>
#include <vector>

#include "design/design_inputs.h"
#include "design/design_steps.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::Lines;
using testing::RunStep;
using testing::RunValues;

// One C cell of TL 10 on a TL 10 weapon of 3 dice, as on the start-up form.
constexpr RunValues kOneCell{.DamageDice = 3, .DfValue = 1, .CellCount = 1};

// Leaves every other field at its default, and the expected lines depend on those defaults:
// Beam(9) with three dice gives 6750 / 27 = 250 shots because weapon and cell TL start at 10.
DesignInputs Beam(int beam) {
  DesignInputs in;
  in.BeamTypeBox = beam;
  return in;
}

// Dice, Df and cell count come straight from `values`, so a case can use numbers such as zero dice
// without finding edits that produce them.
Statblock RateOfFire(const DesignInputs& in, const RunValues& values = kOneCell) {
  return RunStep(AppendRateOfFireLines, in, values);
}

// For runs that should succeed. The error check is an EXPECT, so after an unexpected error the
// search for the line still runs; tests of failing runs call RateOfFire directly instead.
std::string ShotsLine(const DesignInputs& in, const RunValues& values = kOneCell) {
  const Statblock s = RateOfFire(in, values);
  EXPECT_EQ(s.error, std::nullopt);
  return testing::LineStartingWith(s, "Shots: ");
}

// Disposable wins over both generator and beam, even with no generator selected. Otherwise
// generators 0 to 2 give fixed fractions, and the higher ones tried here copy the edit. Beam 10
// adds "(Jet)" to the fractions and replaces the edit with "Jet"; beam 11 keeps the fraction but
// shows 1 in place of the edit.
TEST(RateOfFire, LineByGeneratorAndBeam) {
  struct Case {
    int beam;
    int generator;
    bool disposable;
    const char* line;
  } const cases[] = {
      {0, 0, false, "RoF: 1/10"},
      {0, 1, false, "RoF: 1/5"},
      {0, 2, false, "RoF: 1/3"},
      {0, 4, false, "RoF: 3"},
      {0, 6, false, "RoF: 3"},
      {10, 0, false, "RoF: 1/10 (Jet)"},
      {10, 1, false, "RoF: 1/5 (Jet)"},
      {10, 2, false, "RoF: 1/3 (Jet)"},
      {10, 6, false, "RoF: Jet"},
      {11, 1, false, "RoF: 1/5"},
      {11, 3, false, "RoF: 1"},
      {11, 5, false, "RoF: 1"},
      {-1, 3, false, "RoF: 3"},
      {10, 2, true, "RoF: 1 (single use)"},
      {0, -1, true, "RoF: 1 (single use)"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(c.beam);
    in.GeneratorBox = c.generator;
    in.Disposable = c.disposable;
    // Differs from the fixed 1 of beam 11 and of single use, so a line that wrongly copies the
    // edit shows up.
    in.RoFEdit = "3";
    EXPECT_EQ(RateOfFire(in).lines.at(0), c.line) << c.beam << " " << c.generator;
  }
}

// The text is never read as a number here: "3x" passes, and its leading blank stays, which gives
// two blanks after the colon.
TEST(RateOfFire, RoFTextIsCopiedAsTyped) {
  DesignInputs in = Beam(0);
  in.RoFEdit = " 3x";
  in.GeneratorBox = 4;
  EXPECT_EQ(RateOfFire(in).lines.at(0), "RoF:  3x");
}

// The blaster flag is set to show that its line also needs a generator or Disposable. The Shots
// line does not: 6750 / 27 is 250.
TEST(RateOfFire, NoGeneratorAndNotDisposableGivesOnlyTheShotsLine) {
  DesignInputs in = Beam(9);
  in.GeneratorBox = -1;
  in.PlasmaBlaster = true;
  EXPECT_EQ(RateOfFire(in).lines, Lines{"Shots: 250(3)"});
}

// The cube is rounded to the nearest whole number, unlike the shots, which are cut: 2.5 cubed is
// 15.625 and shows 16, 1.5 cubed is 3.375 and shows 3, and 0.5 cubed is 0.125 and shows 0. The
// left factor still follows the generator when Disposable has turned the RoF line into single use.
TEST(RateOfFire, BlasterShotgunLineMultipliesByTheRoundedCubeOfDf) {
  struct Case {
    int generator;
    bool disposable;
    double df;
    Lines lines;
  } const cases[] = {
      {4, false, 1.5, {"RoF: 3", "- Blaster/Shotgun RoF: 3 x 3"}},
      {0, false, 2, {"RoF: 1/10", "- Blaster/Shotgun RoF: 1/10 x 8"}},
      {1, false, 2.5, {"RoF: 1/5", "- Blaster/Shotgun RoF: 1/5 x 16"}},
      {2, false, 0.5, {"RoF: 1/3", "- Blaster/Shotgun RoF: 1/3 x 0"}},
      {5, true, 1, {"RoF: 1 (single use)", "- Blaster/Shotgun RoF: 3 x 1"}},
      {1, true, 1, {"RoF: 1 (single use)", "- Blaster/Shotgun RoF: 1/5 x 1"}},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(9);
    in.PlasmaBlaster = true;
    in.GeneratorBox = c.generator;
    in.Disposable = c.disposable;
    in.RoFEdit = "3";
    RunValues values = kOneCell;
    values.DfValue = c.df;
    Lines lines = RateOfFire(in, values).lines.ToVector();
    // The Shots line comes last and is covered by other tests, so it is dropped before the
    // comparison.
    lines.pop_back();
    EXPECT_EQ(lines, c.lines) << c.generator << " " << c.df;
  }
  // With the laser the blaster flag adds no line: only RoF and Shots remain.
  DesignInputs laser = Beam(0);
  laser.PlasmaBlaster = true;
  EXPECT_EQ(RateOfFire(laser).lines.size(), 2u);
}

// Each count is factor times cells over dice cubed, as a C cell has power 1. Below cell TL 9 the
// factor is K / (m * (9 - cell TL)), so the laser at cell TL 0 has 450 / 36 = 12.5 and two cells
// give 25. The cut goes toward zero: -3 dice turn 66.67 into -66. In the 85-cell case 91.2 * 85 is
// exactly 7752, so a factor held slightly too low could show 7751.
TEST(RateOfFire, ShotsFromTheFactorTable) {
  struct Case {
    const char* what;
    int beam;
    const char* weaponTL;
    const char* cellTL;
    double dice;
    std::int32_t cells;
    const char* shots;
  } const cases[] = {
      {"laser, 1800 / 27", 0, "10", "10", 3, 1, "66"},
      {"force beam at cell TL 8: 270 / 4 / 27 is 2.5", 1, "10", "8", 3, 1, "2"},
      {"plasma gun at cell TL 10", 9, "10", "10", 6, 1, "31"},
      {"plasma gun at cell TL 11", 9, "10", "11", 6, 1, "78"},
      {"plasma lance at cell TL 8 beats TL 9", 11, "10", "8", 1, 1, "108"},
      {"plasma lance at cell TL 9", 11, "10", "9", 1, 1, "91"},
      {"91.2 is held as the double above it", 11, "10", "9", 1, 85, "7752"},
      {"plasma flamer K at cell TL 8", 10, "10", "8", 1, 1, "108"},
      {"laser at cell TL 0: 450 / 36", 0, "10", "0", 1, 2, "25"},
      {"laser at weapon TL 9", 0, "9", "12", 1, 1, "14400"},
      {"electrolaser 9716", 14, "12", "10", 1, 1, "9716"},
      {"electrolaser 73729", 14, "0", "12", 1, 1, "73729"},
      {"freeze ray 1782", 12, "9", "11", 1, 1, "1782"},
      {"freeze ray upper band", 12, "10", "11", 1, 1, "3584"},
      {"neutral particle beam 67.5", 3, "11", "9", 1, 2, "135"},
      {"neural disruptor K 112 against 111.25", 17, "10", "8", 1, 1, "28"},
      {"neural disruptor 111.25", 17, "10", "9", 1, 4, "445"},
      {"disintegrator 6.25", 19, "12", "9", 0.5, 1, "50"},
      {"graviton beam lower band", 6, "11", "12", 1, 1, "900"},
      {"graviton beam upper band", 6, "12", "12", 1, 1, "1800"},
      {"weapon TL above every band", 0, "13", "10", 3, 1, "0"},
      {"negative weapon TL", 0, "-1", "10", 3, 1, "0"},
      {"cell TL above 12", 0, "10", "13", 3, 1, "0"},
      {"negative cell TL", 0, "10", "-1", 3, 1, "0"},
      {"no beam type", -1, "10", "10", 3, 1, "0"},
      {"negative damage", 0, "10", "10", -3, 1, "-66"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(c.beam);
    in.TLEdit = c.weaponTL;
    in.CellTL = c.cellTL;
    const RunValues values{.DamageDice = c.dice, .DfValue = 1, .CellCount = c.cells};
    EXPECT_EQ(ShotsLine(in, values), std::string("Shots: ") + c.shots + "(3)") << c.what;
  }
}

// The rules' table of shots factors, row for row as the rules print it (not a
// copy of the code's array): beam item, weapon TL band, the flag that chooses
// between two rows of a band, K and m for cell TLs 0 to 8, then the factors
// of cell TLs 9 to 12.
constexpr std::string_view kRulesShotsTable = R"table(
| 0 "Laser (TL9)" | 0–9 | `ChemPackBox` off | 225 | 4 | 225 | 900 | 3600 | 14400 |
| 0 "Laser (TL9)" | 0–9 | `ChemPackBox` on | 320 | 4 | 320 | 900 | 3600 | 14400 |
| 0 "Laser (TL9)" | 10–12 | `ChemPackBox` off | 450 | 4 | 450 | 1800 | 7200 | 28800 |
| 0 "Laser (TL9)" | 10–12 | `ChemPackBox` on | 640 | 4 | 640 | 1800 | 7200 | 28800 |
| 1 "Force Beam (TL10^)" | 0–10 | | 270 | 4 | 270 | 1080 | 4320 | 17280 |
| 1 "Force Beam (TL10^)" | 11–12 | | 540 | 4 | 540 | 2160 | 8640 | 34560 |
| 2 "Blaster (TL10/11)" | 0–10 | | 34 | 4 | 34 | 135 | 540 | 2160 |
| 2 "Blaster (TL10/11)" | 11–12 | | 68 | 4 | 68 | 270 | 1080 | 4320 |
| 3 "Neutral Particle Beam (TL10/11)" | 0–10 | | 17 | 4 | 17 | 68 | 270 | 1080 |
| 3 "Neutral Particle Beam (TL10/11)" | 11–12 | | 68 | 4 | 67.5 | 270 | 1080 | 4320 |
| 4 "Rainbow Laser (TL11)" | 0–11 | | 112 | 4 | 112 | 450 | 1800 | 7200 |
| 4 "Rainbow Laser (TL11)" | 12 | | 225 | 4 | 225 | 900 | 3600 | 14400 |
| 5 "X-Ray Laser (TL11)" | 0–11 | | 112 | 4 | 112 | 450 | 1800 | 7200 |
| 5 "X-Ray Laser (TL11)" | 12 | | 225 | 4 | 225 | 900 | 3600 | 14400 |
| 6 "Graviton Beam (TL11^)" | 0–11 | | 14 | 4 | 14 | 56 | 225 | 900 |
| 6 "Graviton Beam (TL11^)" | 12 | | 28 | 4 | 28 | 112 | 450 | 1800 |
| 7 "Pulsar (TL11/12)" | 0–11 | | 135 | 4 | 135 | 540 | 2160 | 8640 |
| 7 "Pulsar (TL11/12)" | 12 | | 270 | 4 | 270 | 1080 | 4320 | 17280 |
| 8 "Graser (TL12)" | 0–12 | | 28 | 4 | 28 | 112 | 450 | 1800 |
| 9 "Plasma Gun (TL10^)" | 0–12 | `HousePlasmaShots` off | 2700 | 2.5 | 2700 | 6750 | 16875 | 42187.5 |
| 9 "Plasma Gun (TL10^)" | 0–12 | `HousePlasmaShots` on | 843.75 | 8 | 843.75 | 6750 | 54000 | 216000 |
| 10 "Plasma Flamer (TL9^)" | 0–12 | | 270 | 2.5 | 1800 | 4500 | 11250 | 28125 |
| 11 "Plasma Lance (TL10^)" | 0–12 | | 270 | 2.5 | 91.2 | 228 | 570 | 1425 |
| 12 "Freeze Ray (TL9^)" | 0–9 | | 112 | 4 | 112 | 448 | 1782 | 7168 |
| 12 "Freeze Ray (TL9^)" | 10–12 | | 224 | 4 | 224 | 896 | 3584 | 14336 |
| 13 "High-Output Pulse Laser (TL10)" | 0–12 | | 2083 | 4 | 2083 | 8333 | 33333 | 133333 |
| 14 "Electrolaser (TL9)" | 0–12 | | 2304 | 4 | 2304 | 9716 | 18432 | 73729 |
| 15 "Sonic Screamer (TL9^)" | 0–12 | | 1780 | 4 | 1780 | 7120 | 28480 | 113920 |
| 16 "Sonic Stunner (TL10)" | 0–12 | | 445 | 4 | 445 | 1780 | 7120 | 28480 |
| 17 "Neural Disruptor (TL11^)" | 0–12 | | 112 | 4 | 111.25 | 445 | 1780 | 7120 |
| 18 "Mind Disruptor (TL12^)" | 0–12 | | 28 | 4 | 28 | 111.25 | 445 | 1780 |
| 19 "Disintegrator (TL12^)" | 0–12 | | 7 | 4 | 6.25 | 25 | 100 | 400 |
| 20 "Singularity Beam (TL11^)" | 0–12 | | 68 | 4 | 68 | 270 | 1080 | 4320 |
)table";

// One parsed row. Caption and condition are owned strings because the line they are cut from is
// gone once the next one is read.
struct RulesShotsRow {
  int beam;
  std::string caption;
  // Both ends of the band belong to it; a band of a single TL has the same value in both fields.
  int lowTL;
  int highTL;
  std::string condition;  // "" or "`ChemPackBox` on" and the like
  // Used for cell TLs 0 to 8 only. K can differ from the listed cell TL 9 factor, as with 112
  // against 111.25 for beam 17, so neither can be derived from the other.
  double k;
  double m;
  // Indexed by cell TL minus 9.
  double cellTL9To12[4];
};

// Strips blanks only, and returns an empty view for a cell of nothing but blanks, which is how a
// row without a condition ends up with "".
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The whole text must be a number: from_chars skips no leading blanks and stops at the first
// character that does not fit, so the end pointer is checked as well as the error.
template <typename Number>
Number ParseNumber(std::string_view text) {
  // Starts at zero because from_chars leaves it untouched when nothing can be parsed.
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc{} && end == text.data() + text.size()) << "'" << text << "'";
  return value;
}

std::vector<RulesShotsRow> ParseRulesShotsTable() {
  std::vector<RulesShotsRow> rows;
  std::istringstream lines{std::string(kRulesShotsTable)};
  for (std::string line; std::getline(lines, line);) {
    // The raw string begins with a line break, so its first line is empty.
    if (line.empty()) continue;
    std::vector<std::string_view> cells;
    std::string_view rest = line;
    // Drops the opening bar, so that each later bar closes a cell; without this every row would
    // start with an extra empty cell.
    rest.remove_prefix(1);
    for (auto bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
      cells.push_back(Trim(rest.substr(0, bar)));
      rest.remove_prefix(bar + 1);
    }
    EXPECT_EQ(cells.size(), 9u) << line;
    // EXPECT_EQ does not leave the function, so this keeps the indexing below inside the vector. A
    // skipped row also makes the caller's row count fail.
    if (cells.size() != 9) continue;
    RulesShotsRow row;
    const auto blank = cells[0].find(' ');
    row.beam = ParseNumber<int>(cells[0].substr(0, blank));
    // Skips the blank and the opening quote, and leaves out the closing one. In `0 "Laser (TL9)"`
    // the blank is at 1 and the size is 15, so 11 characters are taken from position 3.
    row.caption = cells[0].substr(blank + 2, cells[0].size() - blank - 3);
    const std::string_view band = cells[1];
    const auto dash = band.find("–");
    row.lowTL = ParseNumber<int>(band.substr(0, dash));
    // The en dash takes three bytes in UTF-8, hence the 3. A band without a dash, such as 12, is
    // one TL.
    row.highTL =
        dash == std::string_view::npos ? row.lowTL : ParseNumber<int>(band.substr(dash + 3));
    row.condition = cells[2];
    row.k = ParseNumber<double>(cells[3]);
    row.m = ParseNumber<double>(cells[4]);
    for (int column = 0; column < 4; ++column) {
      row.cellTL9To12[column] = ParseNumber<double>(cells[5 + column]);
    }
    rows.push_back(row);
  }
  return rows;
}

// A condition that does not end in " on" counts as off. An unknown flag name fails the test and
// makes the row not apply, rather than letting it match every input.
bool ConditionHolds(const std::string& condition, const DesignInputs& in) {
  if (condition.empty()) return true;
  const bool on = condition.ends_with(" on");
  if (condition.starts_with("`ChemPackBox`")) return in.ChemPackBox == on;
  if (condition.starts_with("`HousePlasmaShots`")) return in.HousePlasmaShots == on;
  ADD_FAILURE() << "unknown condition " << condition;
  return false;
}

// The factor the rules give, 0 where no row or column applies.
double RulesShotsFactor(const std::vector<RulesShotsRow>& rows, const DesignInputs& in,
                        int weaponTL, int cellTL) {
  for (const RulesShotsRow& row : rows) {
    // Bands of one beam do not overlap, and rows sharing a band have opposite conditions, so at
    // most one row fits and the order of rows does not matter.
    if (row.beam != in.BeamTypeBox || weaponTL < row.lowTL || weaponTL > row.highTL) continue;
    if (!ConditionHolds(row.condition, in)) continue;
    if (cellTL >= 9 && cellTL <= 12) return row.cellTL9To12[cellTL - 9];
    // The divisor shrinks as the cell TL rises: K 450 and m 4 give 450 / 36 = 12.5 at cell TL 0
    // and 450 / 4 = 112.5 at 8. At 9 it would be zero, which is why the listed factors take over
    // there.
    if (cellTL >= 0 && cellTL < 9) {
      return static_cast<double>(static_cast<long double>(row.k) /
                                 (static_cast<long double>(row.m) * (9 - cellTL)));
    }
    return 0;
  }
  return 0;
}

// Every cell of the table, every band edge and the TLs beyond: a million units
// of cell power (a thousand F cells) at one die show the factor to a millionth.
TEST(RateOfFire, ShotsFactorTheWholeTable) {
  const std::vector<RulesShotsRow> rows = ParseRulesShotsTable();
  // An ASSERT, since a lost row would make the expected factor 0 and bury the cause under many
  // differing cells.
  ASSERT_EQ(rows.size(), 33u);
  for (const RulesShotsRow& row : rows) {
    // Ties the row numbers to the order of the items in the beam box, so reordering the items
    // fails here by name.
    EXPECT_EQ(kBeamTypeItems[row.beam], row.caption) << row.beam;
  }
  const RunValues millionUnits{.DamageDice = 1, .DfValue = 1, .CellCount = 1000};
  // Differences are collected and reported once, because one wrong factor can show up under
  // several flags and weapon TLs.
  std::vector<std::string> wrong;
  for (int beam = 0; beam < kBeamTypeCount; ++beam) {
    // The two low bits switch the two flags separately, so each beam also runs with the flag that
    // should not affect it.
    for (const int flags : {0, 1, 2, 3}) {
      for (int weaponTL = -1; weaponTL <= 13; ++weaponTL) {
        for (int cellTL = -1; cellTL <= 13; ++cellTL) {
          DesignInputs in = Beam(beam);
          in.CellTypeBox = 5;
          in.ChemPackBox = (flags & 1) != 0;
          in.HousePlasmaShots = (flags & 2) != 0;
          in.TLEdit = std::to_string(weaponTL);
          in.CellTL = std::to_string(cellTL);
          const double factor = RulesShotsFactor(rows, in, weaponTL, cellTL);
          // Cut to a whole number as the step does: K 450 at cell TL 2 gives 450 / 28 =
          // 16.0714285..., so 16071428 shots.
          const auto shots = static_cast<std::int64_t>(1000.0L * 1000.0L * factor);
          const std::string want = "Shots: " + std::to_string(shots) + "(5)";
          const std::string got = ShotsLine(in, millionUnits);
          if (got != want) {
            std::ostringstream what;
            what << kBeamTypeItems[beam] << " chem pack " << in.ChemPackBox << " house shots "
                 << in.HousePlasmaShots << " weapon TL " << weaponTL << " cell TL " << cellTL
                 << ": " << got << ", want " << want;
            wrong.push_back(what.str());
          }
        }
      }
    }
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cells differ, the first: " << wrong.front();
}

// Blue-green halves the laser's factor, 900 / 27 = 33.3, but leaves the plasma gun at 6750 / 216 =
// 31. The chemical pack changes the laser row only up to cell TL 9: 320 / 27 shows 11 where 225 /
// 27 would show 8, while cell TL 10 has 900 with or without it. The house rule for plasma leaves
// cell TL 10 alone and raises 11 to 54000 / 216 = 250.
TEST(RateOfFire, FlagsThatChooseARowOrHalveTheFactor) {
  DesignInputs laser = Beam(0);
  laser.BlueGreen = true;
  EXPECT_EQ(ShotsLine(laser), "Shots: 33(3)");

  DesignInputs chemPack = Beam(0);
  chemPack.ChemPackBox = true;
  chemPack.TLEdit = "9";
  chemPack.CellTL = "9";
  EXPECT_EQ(ShotsLine(chemPack), "Shots: 11(3)");
  chemPack.CellTL = "10";
  EXPECT_EQ(ShotsLine(chemPack), "Shots: 33(3)");

  DesignInputs blueGreenPlasma = Beam(9);
  blueGreenPlasma.BlueGreen = true;
  const RunValues sixDice{.DamageDice = 6, .DfValue = 1, .CellCount = 1};
  EXPECT_EQ(ShotsLine(blueGreenPlasma, sixDice), "Shots: 31(3)");

  DesignInputs housePlasma = Beam(9);
  housePlasma.HousePlasmaShots = true;
  EXPECT_EQ(ShotsLine(housePlasma, sixDice), "Shots: 31(3)");
  housePlasma.CellTL = "11";
  EXPECT_EQ(ShotsLine(housePlasma, sixDice), "Shots: 250(3)");
  housePlasma.CellTL = "12";
  EXPECT_EQ(ShotsLine(housePlasma, sixDice), "Shots: 1000(3)");
}

// Each cell type holds ten times the power of the one before, so 100 cells of type 0 equal one of
// type 2. Non-rechargeable doubles the power and superscience multiplies it by five: two cells of
// type 3 with both give 66.67 * 10 * 2 * 2 * 5 = 13333. Paper changes only the number in
// parentheses, and only from type 3 up. With no cell type the count is 0 and that number is left
// out.
TEST(RateOfFire, CellPowerAndSuffixes) {
  struct Case {
    int cellType;
    bool paper;
    bool nonrechargeable;
    bool superscience;
    std::int32_t cells;
    const char* line;
  } const cases[] = {
      {0, false, false, false, 100, "Shots: 66(3)"},
      {1, true, false, false, 10, "Shots: 66(3)"},
      {2, true, false, false, 1, "Shots: 66(3)"},
      {3, false, false, false, 1, "Shots: 666(5)"},
      {3, true, false, false, 1, "Shots: 666(6)"},
      {4, true, false, false, 1, "Shots: 6666(12)"},
      {5, false, false, false, 1, "Shots: 66666(5)"},
      {5, true, false, false, 1, "Shots: 66666(24)"},
      {2, false, true, false, 1, "Shots: 133(3)(non-rechargeable)"},
      {2, false, false, true, 1, "Shots: 333(3)(superscience)"},
      {3, false, true, true, 2, "Shots: 13333(5)(non-rechargeable)(superscience)"},
      {-1, false, true, true, 1, "Shots: 0(non-rechargeable)(superscience)"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(0);
    in.CellTypeBox = c.cellType;
    in.PaperBox = c.paper;
    in.NonrechargeBox = c.nonrechargeable;
    in.SuperscienceBox = c.superscience;
    RunValues values = kOneCell;
    values.CellCount = c.cells;
    EXPECT_EQ(ShotsLine(in, values), c.line) << c.cellType;
  }
}

// A nonzero amount over zero dice is a division by zero, but zero over zero, from a missing factor
// or no cells, is an invalid operation. So is a count too large for 64 bits: 6750 over 1e-6 cubed
// is 6.75e21, beyond the limit of about 9.2e18.
TEST(RateOfFire, Failures) {
  struct Case {
    const char* what;
    const char* weaponTL;
    const char* cellTL;
    RunValues values;
    const char* error;
  } const cases[] = {
      {"weapon TL text", "ten", "10", kOneCell, "'ten' is not a valid integer value"},
      {"cell TL text", "10", "", kOneCell, "'' is not a valid integer value"},
      {"no dice", "10", "10", {.DfValue = 1, .CellCount = 1}, "Floating point division by zero"},
      {"no dice, no factor",
       "13",
       "10",
       {.DfValue = 1, .CellCount = 1},
       "Invalid floating point operation"},
      {"no dice, no cells", "10", "10", {.DfValue = 1}, "Invalid floating point operation"},
      {"count beyond 64 bits",
       "10",
       "10",
       {.DamageDice = 1e-6, .DfValue = 1, .CellCount = 1},
       "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Beam(9);
    in.PlasmaBlaster = true;
    in.TLEdit = c.weaponTL;
    in.CellTL = c.cellTL;
    const Statblock s = RateOfFire(in, c.values);
    // Both RoF lines are written before either TL is read, so they stay in the output when the
    // step stops, and no Shots line follows.
    EXPECT_EQ(s.lines, (Lines{"RoF: 1", "- Blaster/Shotgun RoF: 1 x 1"})) << c.what;
    EXPECT_EQ(s.error, c.error) << c.what;
  }
}

// Weapon TL 13 lies outside every band, so the factor is 0 before the cell TL is needed and "x"
// raises no error. Reading both texts up front would turn this run into a failure.
TEST(RateOfFire, CellTLTextIsReadOnlyForAWeaponTLInABand) {
  DesignInputs in = Beam(0);
  in.TLEdit = "13";
  in.CellTL = "x";
  EXPECT_EQ(ShotsLine(in), "Shots: 0(3)");
}

}  // namespace
}  // namespace ferrovane
