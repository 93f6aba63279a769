/*
 * Writes the text statblock of a plasma gun rifle straight into a caller's character buffer.
 * FloorRun parses the tech level and hands a fresh State to Run, which calls one step after
 * another; each step reads the design inputs, and most also read fields of State that earlier
 * steps filled in. Every writer takes the output pointer by reference and moves it past what it
 * wrote, so the pointer marks the end of the text even when a RunError cuts the run short. The
 * steps depend on their order: dice feed ranges and weights, weights feed strength, cost and hit
 * points, and the malfunction number feeds the notes. Nothing checks the space left while writing,
 * so the buffer must be large enough from the start.
 */
#include "bench/run_floor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "design/dice_to_text.h"
#include "design/numeric.h"

namespace ferrovane {

namespace {

constexpr int kPlasmaGun = 9;
constexpr int kRifle = 4;

// The writers: a literal of known size, a view, a whole number, dice.
template <std::size_t N>
void Lit(char*& p, const char (&text)[N]) {
  // N counts the literal's terminating zero, so N - 1 bytes go out: "Rcl " is an array of 5 and
  // writes 4.
  std::memcpy(p, text, N - 1);
  p += N - 1;
}
void Str(char*& p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  p += text.size();
}
void Int(char*& p, std::int64_t n) {
  // WriteInt returns the position after the last digit, which becomes the new end of the text.
  p = WriteInt(p, n);
}
void End(char*& p) {
  *p++ = '\n';
}

using Dice = DiceValue;

// Writes dice as count, d and adds. Only a plus is written here, since a negative add brings its
// own minus through Int, and a zero add is left out: 6 dice with 2 adds give 6d+2, with none 6d.
void Put(char*& p, Dice dice) {
  Int(p, dice.count);
  *p++ = 'd';
  if (dice.adds > 0) *p++ = '+';
  if (dice.adds != 0) Int(p, dice.adds);
}

// Takes a product or quotient still in Ext through Store first, so DiceOf works on the stored
// value and not on the wider intermediate.
Dice D(Ext x) {
  return DiceOf(Store(x));
}

void Range(char*& p, std::int64_t half, std::int64_t max) {
  Int(p, half);
  *p++ = '/';
  Int(p, max);
}

// Multiplies as unsigned so that an overflow wraps modulo 2^64 instead of being undefined, as a
// signed overflow would be. The focus ranges need this because the focus comes from free text and
// is squared.
std::int64_t Product(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Leaves distances up to 99 as they are and rounds larger ones to the nearest ten: 96 stays 96,
// while 117 becomes 11.7, then 12, then 120.
std::int32_t ToTens(std::int32_t yards) {
  if (yards <= 99) return yards;
  return static_cast<std::int32_t>(Round(static_cast<Ext>(yards) / 10) * 10);
}

// Looks up a table by a control's index. An index outside the table, negative ones included,
// yields a zero value or an empty Cell, so a factor read this way turns its whole product to 0.
// The sign is tested before the cast, which would otherwise make a negative index huge.
template <typename T, std::size_t N>
T At(const T (&table)[N], int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return T{};
  return table[index];
}

// This and the next two tables are indexed directly by the selected position of their control, so
// their order must match the order of its choices.
constexpr double kFocalRangeFactors[] = {0.1, 0.3, 0.5, 1, 2, 4, 8};
constexpr double kFocalWeightFactors[] = {0.25, 0.5, 0.8, 1.0, 1.25, 1.6, 2.0};
constexpr double kGeneratorWeightFactors[] = {0.5, 0.6, 0.7, 1.0, 1.25, 1.25, 2.0};
constexpr std::int32_t kRifleAcc = 8;
constexpr char kCartridge[] =
    ". Each shot counts as 2 shots for purposes of draining the cartridge.";
constexpr char kBurnSurCartridge[] =
    " burn sur. Each shot counts as 2 shots for purposes of draining the cartridge.";

// One power cell type: its weight goes into the loaded weight, its power into the shot count, and
// one of the two reload texts is put right behind that count, the paper one when PaperBox is set.
struct Cell {
  std::string_view name;
  double weight;
  double power;
  std::string_view reload;
  std::string_view paperReload;
};
constexpr Cell kCells[] = {
    {"A", 0.005, 0.01, "(3)", "(3)"}, {"B", 0.05, 0.1, "(3)", "(3)"},
    {"C", 0.5, 1, "(3)", "(3)"},      {"Dp", 0, 10, "(5)", "(6)"},
    {"Ep", 0, 100, "(5)", "(12)"},    {"Fp", 0, 1000, "(5)", "(24)"},
};

// Figures passed from step to step. RangeAndAccuracy sets half, max and acc; BaseWeight sets
// baseWeight and accessoryWeight, both of which EmptyWeight may still change; WeightLine sets
// cellCount and loadedWeight; StrengthLines sets malf for Notes. A step moved ahead of its source
// would silently read the zeros given here.
struct State {
  double dice = 0;
  double df = 0;
  double baseWeight = 0;
  double emptyWeight = 0;
  double loadedWeight = 0;
  double accessoryWeight = 0;
  std::int32_t cellCount = 0;
  std::int32_t half = 0;
  std::int32_t max = 0;
  std::int32_t acc = 0;
  std::int32_t malf = 0;
  std::int32_t tl = 0;
  bool tlIsNumber = false;
};

// Writes the damage lines in two groups, first unfocused, then divided by the gravitic focus.
// Within each group the order is normal shots, then hotshots at 1.3 times the dice, which a
// Gatling does not get. Each figure is worked out from s.dice afresh, never from dice already
// rounded for another line.
void DamageLines(char*& p, const DesignInputs& in, const State& s) {
  const Ext d = s.dice;
  const Dice main = DiceOf(s.dice);
  Lit(p, "Damage: ");
  Put(p, main);
  Lit(p, " (2) burn ex sur");
  End(p);
  if (in.DiffuseBox) {
    const Dice diffuse = D(d * 1.5L);
    Lit(p, "- Diffuse Damage: ");
    Put(p, diffuse);
    Lit(p, " burn sur");
    End(p);
  }
  if (in.PlasmaBlaster) {
    // Splits the damage over df: 6 dice with a df of 2 give 3 dice per pulse.
    const Dice blaster = D(Div(d, s.df));
    Lit(p, "- Blaster/Shotgun Damage: ");
    Put(p, blaster);
    Lit(p, " burn sur");
    End(p);
  }
  if (!in.GatlingBox) {
    const Dice hotshot = D(1.3L * d);
    Lit(p, "- Hotshot: ");
    Put(p, hotshot);
    Lit(p, " (2) burn ex sur");
    Lit(p, kCartridge);
    End(p);
    if (in.DiffuseBox) {
      const Dice diffuse = D((d * 1.5L) * 1.3L);
      Lit(p, "- Diffuse Hotshot: ");
      Put(p, diffuse);
      Lit(p, kBurnSurCartridge);
      End(p);
    }
    if (in.PlasmaBlaster) {
      const Dice blaster = D(Div(d, s.df) * 1.3L);
      Lit(p, "- Blaster/Shotgun Hotshot: ");
      Put(p, blaster);
      Lit(p, kBurnSurCartridge);
      End(p);
    }
  }
  // A focus text that does not parse counts as 0, and then no focus line is written.
  const std::int32_t focus = ParseIntOr(in.GraviticFocusEdit, 0);
  if (focus <= 0) return;
  // The divisor doubles with each focus level, so level 2 divides by 4 and 12 dice become 3.
  const Ext divisor = static_cast<Ext>(Round(PowerOfTwo(focus)));
  const Dice focused = D(Div(d, divisor));
  Lit(p, "- Gravitic Focus Damage: ");
  Put(p, focused);
  Lit(p, " (2) burn ex sur");
  End(p);
  if (in.DiffuseBox) {
    const Dice diffuse = D(Div(d * 1.5L, divisor));
    Lit(p, "- Diffuse Gravitic Focus Damage: ");
    Put(p, diffuse);
    Lit(p, " burn sur");
    End(p);
  }
  if (in.PlasmaBlaster) {
    const Dice blaster = D(Div(Div(d, s.df), divisor));
    Lit(p, "- Blaster/Shotgun Gravitic Focus Damage: ");
    Put(p, blaster);
    Lit(p, " burn sur");
    End(p);
  }
  if (in.GatlingBox) return;
  const Dice hotshot = D(Div(1.3L * d, divisor));
  Lit(p, "- Gravitic Focus Hotshot: ");
  Put(p, hotshot);
  Lit(p, " (2) burn ex sur");
  Lit(p, kCartridge);
  End(p);
  if (in.DiffuseBox) {
    // Uses the combined factor 1.95 in one multiplication, where the unfocused line multiplies by
    // 1.5 and then 1.3. The two forms can differ in the last bits, so merging them could shift a
    // result that lies on a rounding edge.
    const Dice diffuse = D(Div(1.95L * d, divisor));
    Lit(p, "- Diffuse Gravitic Focus Hotshot: ");
    Put(p, diffuse);
    Lit(p, kBurnSurCartridge);
    End(p);
  }
  if (in.PlasmaBlaster) {
    const Dice blaster = D(Div(Div(1.3L, s.df) * d, divisor));
    Lit(p, "- Blaster/Shotgun Gravitic Focus Hotshot: ");
    Put(p, blaster);
    Lit(p, kBurnSurCartridge);
    End(p);
  }
}

// Works out half and maximum range and the accuracy without writing anything;
// AccuracyAndRangeLines prints them later, because the house accuracy needs the base weight first.
void RangeAndAccuracy(const DesignInputs& in, State& s) {
  const Ext d = s.dice;
  const double focal = At(kFocalRangeFactors, in.FocalArrayBox);
  std::int32_t yards = static_cast<std::int32_t>(Round(d * d * 1.0 * focal));
  // 6 dice with a focal factor of 1 give 6 * 50 = 300 yards.
  yards = static_cast<std::int32_t>(Round(d * 50 * focal));
  const int tl = s.tlIsNumber ? s.tl : 0;
  // Outside tech levels 0 to 12 the realistic option has no effect and the ordinary ranges stand.
  const bool realistic = in.RealisticPlasmaRange && tl >= 0 && tl <= 12;
  if (realistic) {
    // The realistic range replaces the ordinary one and ignores the focal array: 6 dice give 36
    // yards up to TL 10, 72 at TL 11 and 216 at TL 12.
    const Ext perDie = tl <= 10 ? 6 : tl == 11 ? 12 : 36;
    yards = static_cast<std::int32_t>(Round(d * perDie));
  }
  // The maximum grows from the half range after its rounding: 117 yards become 120 and then 360,
  // not 351 rounded to 350. The realistic 36 yards stay 36 and give 36 * 1.15 = 41.4, so 41.
  s.half = ToTens(yards);
  yards = static_cast<std::int32_t>(std::int64_t{s.half} * 3);
  if (realistic) {
    const Ext factor = tl == 12 ? 1.5L : 1.15L;
    yards = static_cast<std::int32_t>(Round(s.half * factor));
  }
  s.max = ToTens(yards);
  // Must follow the maximum, which is derived from the half range; raising the half range earlier
  // would multiply it twice.
  if (in.FTLBox) s.half = s.max;
  std::int32_t acc = kRifleAcc;
  if (in.QualityAccurate == 1) acc += 1;
  if (in.QualityAccurate == 2) acc += 2;
  // One condition covers both quality boxes, so choosing the third entry in both still costs a
  // single point.
  if (in.QualityAccurate == 3 || in.QualityReliable == 3) acc -= 1;
  s.acc = acc < 0 ? 0 : acc;
}

// Weight multiplier by tech level, 1 at TL 10 and larger below it. A level outside 0 to 12 gives 0
// and with it a base weight of 0.
double TLWeightFactor(const State& s) {
  const int tl = s.tlIsNumber ? s.tl : 0;
  if (tl < 0 || tl > 12) return 0;
  if (tl <= 8) return 32;
  if (tl <= 9) return 4;
  if (tl <= 10) return 1;
  if (tl <= 11) return 0.5;
  return 0.25;
}

// Fills in the weight of the bare weapon and, separately, the sum of its fittings. They stay apart
// because EmptyWeight scales only the first for rugged and heavy designs.
void BaseWeight(const DesignInputs& in, State& s) {
  const double superFactor = in.SuperBox ? 0.5 : 1.0;
  const double focal = At(kFocalWeightFactors, in.FocalArrayBox);
  double generator = At(kGeneratorWeightFactors, in.GeneratorBox);
  // With the house rule the generator factor follows the rate of fire instead of the table: RoF 10
  // gives 0.5 squared plus 1, or 1.25, and RoF 20 gives 2.
  if (in.HouseRoF && in.GeneratorBox > 2) {
    const Ext share = static_cast<Ext>(ParseInt(in.RoFEdit)) / 20;
    generator = Store(share * share + 1);
  }
  // The Gatling factor overrides the table and the house rule, and the disposable factor on the
  // next line overrides all of them, so these assignments must stay in this order.
  if (in.GatlingBox) generator = 2.0;
  if (in.Disposable) generator = 0.1;
  const bool small = false;  // a rifle
  double w = in.PaperBox ? 0.005 : 0.05;
  // Stores the sum after each fitting, so rounding happens at every step and the order of the
  // calls can affect the last bits of the total.
  const auto add = [&w](bool fitted, Ext weight) {
    if (fitted) w = Store(w + weight);
  };
  add(in.IronSightsBox, 0.2L);
  add(in.AccRailS, 0.2L);
  add(in.AccRailT, 0.2L);
  add(in.AccRailU, 0.2L);
  add(in.AccRailO, 0.2L);
  add(in.CTSBox, 0.5L);
  add(in.ETSBox, 2.0L);
  add(in.DataChip, 0.01L);
  add(in.TinyComputer, 0.05L);
  add(in.BipodBox, 0.5L);
  add(in.CamouflageBox == 2, 0.5L);
  add(in.CamouflageBox >= 3 && in.CamouflageBox <= 6, 1.0L);
  add(in.MuzzleWeightBox, 0.25L);
  // small is false here, so this call adds nothing and the next one gives the same muzzle choice
  // its 0.25.
  add(in.MuzzleBox == 1 && small, 0.1L);
  add(in.MuzzleBox == 1 && !small, 0.25L);
  add(in.MuzzleBox == 2, 0.1L);
  add(in.MuzzleBox == 4, 0.5L);
  add(in.FoldingStockBox, 0.5L);
  add(true, ParseRealOr(in.ArbWeight, 0.0, '.'));
  s.accessoryWeight = w;
  // The weight grows with the cube of the dice over 6. With all other factors at 1, 6 dice weigh 1
  // and 12 dice weigh 8; SuperBox halves the dice first, which brings 12 dice back to 1.
  const Ext share = Div(Ext{s.dice} * superFactor, 6.0);
  const Ext cube = share * (share * share);
  s.baseWeight = Store(cube * focal * generator * TLWeightFactor(s));
}

void AccuracyAndRangeLines(char*& p, const DesignInputs& in, State& s) {
  // The house accuracy replaces the one from RangeAndAccuracy, quality changes included. It must
  // use the base weight before EmptyWeight scales it: a weight of 8 has the cube root 2 and gives
  // Acc 8.
  if (in.HousePlasmaAcc) {
    s.acc = static_cast<std::int32_t>(Round(4 * Power(s.baseWeight, 1.0L / 3)));
  }
  Lit(p, "Acc: ");
  Int(p, s.acc);
  End(p);
  if (in.PlasmaBlaster) {
    Lit(p, "- Blaster/Shotgun Acc: ");
    Int(p, std::int64_t{s.acc} - 1);
    End(p);
  }
  const std::int64_t half = s.half;
  const std::int64_t max = s.max;
  Lit(p, "Range: ");
  Range(p, half, max);
  End(p);
  if (in.DiffuseBox) {
    Lit(p, "- Diffuse Range: ");
    // Integer division drops the half yard, so a range of 36/41 becomes 18/20.
    Range(p, half / 2, max / 2);
    End(p);
  }
  std::int64_t blasterHalf = 0;
  std::int64_t blasterMax = 0;
  if (in.PlasmaBlaster) {
    // Range falls with the square root of df: a df of 4 turns 300/900 into 150/450. The results
    // are kept because the focused blaster line multiplies them further.
    const Ext root = Sqrt(s.df);
    blasterHalf = Round(Div(half, root));
    blasterMax = Round(Div(max, root));
    Lit(p, "- Blaster/Shotgun Range: ");
    Range(p, blasterHalf, blasterMax);
    End(p);
  }
  const std::int64_t focus = ParseIntOr(in.GraviticFocusEdit, 0);
  if (focus <= 0) return;
  // Range grows with ten times the square of the focus: focus 2 gives 40, so 300/900 becomes
  // 12000/36000.
  const std::int64_t g = Product(Product(10, focus), focus);
  Lit(p, "- Gravitic Focus Range: ");
  Range(p, Product(half, g), Product(max, g));
  End(p);
  if (in.DiffuseBox) {
    Lit(p, "- Diffuse Gravitic Focus Range: ");
    Range(p, Product(half / 2, g), Product(max / 2, g));
    End(p);
  }
  if (in.PlasmaBlaster) {
    Lit(p, "- Blaster/Shotgun Gravitic Focus Range: ");
    Range(p, Product(blasterHalf, g), Product(blasterMax, g));
    End(p);
  }
}

// Completes the weight without a cell. The compensator is sized from the base weight before the
// rugged and heavy factors, one unit for each full ten, so a base of 27 adds 2; taking it after
// them would make it heavier.
void EmptyWeight(const DesignInputs& in, State& s) {
  if (in.GravCompBox) {
    const Ext compensator = static_cast<Ext>(Trunc(Ext{s.baseWeight} / 10));
    s.accessoryWeight = Store(s.accessoryWeight + compensator);
  }
  if (in.RuggedBox) s.baseWeight = Store(1.2L * s.baseWeight);
  if (in.HeavyCheapBox) s.baseWeight = Store(Ext{s.baseWeight} * 2);
  const double weight = Store(Ext{s.baseWeight} + s.accessoryWeight);
  const double hundredths = Store(Ext{weight} * 100);
  // Rounds to hundredths: 4.456 becomes 445.6, then 446, then 4.46.
  s.emptyWeight = Store(static_cast<Ext>(Round(hundredths)) / 100);
}

// Adds the cell's weight and rounds to tenths, so an empty weight of 4.46 with a C cell goes from
// 4.96 to 5. The result drives strength, bulk, legality class and hit points, while cost starts
// from the empty weight.
void WeightLine(char*& p, const DesignInputs& in, State& s) {
  s.cellCount = ParseInt(in.CellNumberEdit);
  const Cell cell = At(kCells, in.CellTypeBox);
  const double sum = Store(Ext{s.emptyWeight} + cell.weight);
  const double tenths = Store(Ext{sum} * 10);
  s.loadedWeight = Store(static_cast<Ext>(Round(tenths)) / 10);
  Lit(p, "Weight: ");
  p = WriteReal(p, s.loadedWeight, '.');
  *p++ = '/';
  // The count is shown as it was typed and only above one, so one C cell reads C and two read 2C.
  if (s.cellCount > 1) Str(p, in.CellNumberEdit);
  Str(p, cell.name);
  Lit(p, " (plasma)");
  // Compares texts, not numbers, so two spellings of the same level still bring out the cell's own
  // TL.
  if (in.CellTL != in.TLEdit) {
    Lit(p, " (TL");
    Str(p, in.CellTL);
    *p++ = ')';
  }
  End(p);
}

constexpr std::string_view kChargeRates[] = {"1/10", "1/5", "1/3"};

void RateOfFireLines(char*& p, const DesignInputs& in, const State& s) {
  // Guards the uses of kChargeRates below: charge alone is also true for a negative box, which
  // would index before the array.
  const bool generator = in.GeneratorBox >= 0 && in.GeneratorBox < 7;
  const bool charge = in.GeneratorBox <= 2;
  if (in.Disposable) {
    Lit(p, "RoF: 1 (single use)");
    End(p);
  } else if (generator) {
    Lit(p, "RoF: ");
    Str(p, charge ? kChargeRates[in.GeneratorBox] : std::string_view(in.RoFEdit));
    End(p);
  }
  if (in.PlasmaBlaster && generator) {
    const Ext df = s.df;
    // Each shot splits into df cubed pulses, so a df of 2 gives x 8.
    const std::int64_t pulses = Round(df * df * df);
    Lit(p, "- Blaster/Shotgun RoF: ");
    Str(p, charge ? kChargeRates[in.GeneratorBox] : std::string_view(in.RoFEdit));
    Lit(p, " x ");
    Int(p, pulses);
    End(p);
  }
  // Should this parse stop the run, the lines above it are already in the buffer and stay there,
  // so its place decides where the error text appears.
  const std::int32_t tl = s.tlIsNumber ? s.tl : ParseInt(in.TLEdit);
  // Stays 0 when either tech level is out of range, which makes the shot count 0.
  double factor = 0;
  if (tl >= 0 && tl <= 12) {
    const std::int32_t cellTL = ParseInt(in.CellTL);
    const double k = in.HousePlasmaShots ? 843.75 : 2700;
    const double m = in.HousePlasmaShots ? 8 : 2.5;
    constexpr double kHouse[] = {843.75, 6750, 54000, 216000};
    constexpr double kPlain[] = {2700, 6750, 16875, 42187.5};
    if (cellTL >= 9 && cellTL <= 12) {
      factor = in.HousePlasmaShots ? kHouse[cellTL - 9] : kPlain[cellTL - 9];
    } else if (cellTL >= 0 && cellTL < 9) {
      // Below cell TL 9 the factor shrinks with the distance from 9: without the house rule TL 8
      // gives 2700 / 2.5 = 1080 and TL 7 gives 540. The branch's limit keeps 9 - cellTL at 1 or
      // more, so the divisor cannot be zero.
      factor = Store(Div(k, Ext{m} * (9 - cellTL)));
    }
  }
  const bool listed = in.CellTypeBox >= 0 && in.CellTypeBox < 6;
  double power = listed ? kCells[in.CellTypeBox].power : 0;
  // The two power options multiply together, so a cell with both holds ten times its listed power.
  if (in.NonrechargeBox) power = Store(Ext{power} * 2);
  if (in.SuperscienceBox) power = Store(Ext{power} * 5);
  const Ext d = s.dice;
  const Ext energy = (static_cast<Ext>(s.cellCount) * power) * factor;
  // Shots are cell energy over dice cubed, with any fraction dropped: one C cell at cell TL 10
  // holds 1 * 1 * 6750, and 6 dice use 216 a shot, so 31.25 becomes 31.
  const std::int64_t shots = Trunc(Div(energy, d * d * d));
  Lit(p, "Shots: ");
  Int(p, shots);
  if (listed) {
    const Cell& cell = kCells[in.CellTypeBox];
    Str(p, in.PaperBox ? cell.paperReload : cell.reload);
  }
  if (in.NonrechargeBox) Lit(p, "(non-rechargeable)");
  if (in.SuperscienceBox) Lit(p, "(superscience)");
  End(p);
}

void Strength(char*& p, const DesignInputs& in, std::string_view prefix, std::int64_t n) {
  Str(p, prefix);
  Int(p, n);
  if (!in.BipodBox) {
    Lit(p, "†");
  } else {
    Lit(p, "B† (ST ");
    Int(p, Round(2 * static_cast<Ext>(n) / 3));
    Lit(p, " on a bipod)");
  }
  End(p);
}

void StrengthLines(char*& p, const DesignInputs& in, State& s) {
  const std::int32_t rcl = in.Disposable ? 1 : 2;
  const Ext w = s.loadedWeight;
  // Each formula below overwrites the one before, so their order is their priority. Without
  // Disposable, rcl is 2 and the fourth root formula with 9 wins over the first two: a loaded
  // weight of 10 gives ST 9. HouseRuledSTTavok beats them all, with the root of 27 + 70, about
  // 9.85, so 10.
  std::int64_t st = Round(Sqrt(w) * 2.2L);
  if (in.HouseSTBox) st = Round(Power(s.loadedWeight / 10.0L, 0.25L) * 7);
  if (rcl == 2) st = Round(Power(w / 10, 0.25L) * 9);
  if (in.HouseRuledSTTavok) {
    const Ext c = rcl == 1 ? 4 : 2.7L;
    st = Round(Sqrt(c * w + 3.5L * w * rcl));
  }
  // Both deductions come before the first output, so they also lower the PRAV figure derived from
  // st.
  if (in.SmartgripBox) --st;
  if (in.MuzzleBox == 1) --st;
  Strength(p, in, "ST ", st);
  if (in.PRAVBox) {
    // ST 10 has a logarithm of 1 and gives 20 - 10 = 10; the lower bound keeps a very small
    // strength from printing below 1.
    const std::int64_t prav =
        std::max<std::int64_t>(Round(Log10(static_cast<Ext>(st)) * 20 - 10), 1);
    Strength(p, in, "PRAV ST ", prav);
  }
  // The minimum of 3 applies before the muzzle weight and the cap of 10 after it, so a light
  // weapon with a muzzle weight has bulk 4 while a heavy one never passes 10. The minus sign is
  // part of the printed label, so bulk itself stays positive.
  std::int64_t bulk = std::max<std::int64_t>(Round(Sqrt(s.loadedWeight) * 1.5L), 3);
  if (in.MuzzleWeightBox) ++bulk;
  bulk = std::min<std::int64_t>(bulk, 10);
  Lit(p, "Bulk -");
  Int(p, bulk);
  End(p);
  Lit(p, "Rcl ");
  Int(p, rcl);
  End(p);
  if (in.PlasmaBlaster) {
    Lit(p, "- Blaster/Shotgun Rcl 1");
    End(p);
  }
  const std::int32_t tl = s.tlIsNumber ? s.tl : ParseInt(in.TLEdit);
  std::int32_t malf = 0;
  if (tl >= 0 && tl <= 3) malf = 12;
  if (tl == 4) malf = 14;
  if (tl == 5) malf = 16;
  if (tl >= 6 && tl <= 12) malf = 17;
  if (in.QualityReliable == 1) malf += 1;
  if (in.QualityReliable == 2) malf += 2;
  if (in.QualityAccurate == 3 || in.QualityReliable == 3) malf -= 1;
  // Kept for Notes, which explains the special result: TL 10 starts at 17, and the second
  // reliability grade raises it to 19, printed as Ver.
  s.malf = malf;
  if (malf >= 0 && malf < 19) {
    Lit(p, "Malf ");
    Int(p, malf);
  } else if (malf == 19) {
    Lit(p, "Malf Ver.");
  } else {
    Lit(p, "Malf Ver. (Crit.)");
  }
  End(p);
}

// Builds the price in three layers: a base from the empty weight, a factor summed from the
// options, and flat dollars for fittings, which the factor does not touch. Class, hit points, HT
// and DR follow from the same State.
void CostLines(char*& p, const DesignInputs& in, const State& s) {
  const bool continuous = in.GeneratorBox > 2;
  double generatorFactor = 0;
  if (in.GeneratorBox >= 0 && in.GeneratorBox < 5) generatorFactor = 1.0;
  if (in.GeneratorBox == 5 || in.GeneratorBox == 6) generatorFactor = 2.0;
  if (in.HouseRoF && continuous) {
    const Ext share = static_cast<Ext>(ParseInt(in.RoFEdit)) / 20;
    generatorFactor = Store(1 + share * share);
  }
  if (in.Disposable) generatorFactor = 1.0;
  std::int64_t base = Round(Ext{s.emptyWeight} * 2000 * generatorFactor);
  // EmptyWeight has already doubled the base weight of such a design, so quartering here makes it
  // about half the normal price: 5 becomes 10, which costs 20000 and then 5000.
  if (in.HeavyCheapBox) base = Round(static_cast<Ext>(base) / 4);

  // The option changes are added to 1 and not multiplied with each other, so 0.4 and 1 together
  // give 2.4.
  double f = 1.0;
  const auto add = [&f](bool when, Ext amount) {
    if (when) f = Store(f + amount);
  };
  constexpr Ext kStyling[] = {0, 1, 4, 9};
  add(in.StylingBox > 0, At(kStyling, in.StylingBox));
  add(true, ParseRealOr(in.ArbCF, 0.0, '.'));
  add(in.PlasmaNoNormal, -0.4L);
  add(in.PlasmaBlaster, 0.4L);
  add(in.DiffuseBox, 0.4L);
  add(in.DisguisedBox, 4);
  const std::int32_t focus = ParseInt(in.GraviticFocusEdit);
  if (focus > 0) add(true, PowerOfTwo(focus));
  add(in.RuggedBox, 1);
  add(in.FieldJacketedBox, 1);
  add(in.FTLBox, 1);
  add(in.QualityReliable == 1, 0.25);
  add(in.QualityReliable == 2, 1.25);
  add(in.QualityAccurate == 1, 0.75);
  add(in.QualityAccurate == 2, 3.75);
  add(in.QualityAccurate == 3 || in.QualityReliable == 3, -0.6L);
  // Keeps discounts from wiping out the price: -0.4 and -0.6 together would bring the factor down
  // to 0, and 0.2 is used instead.
  const double factor = std::max(f, 0.2);
  const std::int64_t beforeAccessories = Round(static_cast<Ext>(base) * factor);

  Ext dollars = in.IronSightsBox ? 100 : 0;
  if (in.HUDLinkBox) {
    std::int64_t hud = 250;
    if (in.DataChip) hud += 1;
    if (in.GreenEyes) hud -= 10;
    if (in.MicroRadio) hud += 10;
    if (in.SecureEncryption) hud += 500;
    if (in.TinyComputer) hud += 50;
    const int level = in.TargetingSoftware;
    if (level == 1 || level == 2) {
      const std::int32_t tl = s.tlIsNumber ? s.tl : ParseInt(in.TLEdit);
      constexpr std::int64_t kSoftware[2][4] = {{500, 50, 5, 1}, {1500, 150, 15, 2}};
      // Levels up to 9 share the first column and each later one moves a column on, so the +2
      // software costs 1500 at TL 9 and 2 at TL 12. The test for at most 12 keeps the index inside
      // the table.
      if (tl >= 0 && tl <= 12) hud += kSoftware[level - 1][std::max(tl - 9, 0)];
    }
    dollars += hud;
  }
  if (in.RecognitionGripBox) {
    std::int64_t grip = 100;
    if (in.RGGlove) grip += 50;
    if (in.RGGPS) grip -= 5;
    if (in.RGIFF) grip -= 5;
    dollars += grip;
  }
  std::int64_t accessories = 0;
  if (in.TransponderRingBox) accessories += 100;
  if (in.SDATBox) accessories += 100;
  if (in.DTagBox) accessories += 20;
  if (in.BipodBox) accessories += 100;
  if (in.IFFBox) accessories += 100;
  if (in.AccRailU) accessories += 100;
  if (in.AccRailO) accessories += 100;
  if (in.AccRailS) accessories += 100;
  if (in.AccRailT) accessories += 100;
  if (in.SmartgripBox) accessories += 500;
  if (in.FoldingStockBox) accessories += 100;
  if (in.AntiTamper) accessories -= 50;
  if (in.CTSBox) accessories += 1000;
  if (in.ETSBox) accessories += 8000;
  if (in.MuzzleWeightBox) accessories += 100;
  dollars += accessories;
  constexpr std::int64_t kCamouflage[] = {0, 10, 250, 1000, 1500, 2000, 2500};
  constexpr std::int64_t kMuzzle[] = {0, 175, 25, 100, 250};
  dollars += At(kCamouflage, in.CamouflageBox);
  dollars += At(kMuzzle, in.MuzzleBox);
  // Charges 100 for each full ten of empty weight, so 27 adds 200.
  if (in.GravCompBox) dollars += static_cast<Ext>(Trunc(Ext{s.emptyWeight} / 10)) * 100;
  const std::int64_t cost = Round(static_cast<Ext>(beforeAccessories) + dollars);
  Lit(p, "Cost $");
  Int(p, cost);
  End(p);

  std::int64_t lc = 3;
  // The limits are exclusive: a weapon of exactly 5 stays at LC 3, anything above it drops to 2
  // and above 15 to 1.
  if (s.loadedWeight > 5.0) --lc;
  if (s.loadedWeight > 15.0) --lc;
  Lit(p, "LC ");
  Int(p, std::max<std::int64_t>(lc, 0));
  End(p);
  // The cube root is rounded before it is multiplied, so hit points come in steps of 4: a weight
  // of 20 gives 2.71, then 3, then 12, where rounding last would give 11.
  const std::int64_t root = Round(Power(s.loadedWeight, 1.0L / 3));
  Lit(p, "HP: ");
  Int(p, Round(static_cast<Ext>(root) * 4));
  End(p);
  constexpr std::int64_t kHouseHT[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 11, 11, 12};
  constexpr std::int64_t kHouseDR[] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 9, 14, 20};
  std::int64_t ht = 10;
  std::int64_t dr = 4;
  if (in.HouseDRBox) {
    const std::int32_t tl = s.tlIsNumber ? s.tl : ParseInt(in.TLEdit);
    ht = At(kHouseHT, tl);
    dr = At(kHouseDR, s.tlIsNumber ? s.tl : ParseInt(in.TLEdit));
  }
  // Applies on top of the house values: at TL 10 these are HT 11 and DR 9, which become 13 and 18.
  if (in.RuggedBox) {
    ht += 2;
    dr *= 2;
  }
  Lit(p, "HT: ");
  Int(p, ht);
  End(p);
  Lit(p, "DR: ");
  Int(p, dr);
  End(p);
}

void Note(char*& p, std::string_view text) {
  Str(p, text);
  End(p);
}

// Writes the notes in a fixed order, with sub-notes only under the option they belong to. It reads
// malf, so StrengthLines must have run.
void Notes(char*& p, const DesignInputs& in, const State& s) {
  const std::int32_t malf = s.malf;
  const auto tl = [&] { return s.tlIsNumber ? s.tl : ParseInt(in.TLEdit); };
  if (malf == 19) {
    Note(p,
         "Malf Ver. means that the weapon is very reliable: on an unmodified roll of 18, roll "
         "against unmodified weapon skill to verify the critical failure, with only a failure "
         "meaning a malfunction occurs. Otherwise, it is just a miss.");
  }
  if (malf >= 20) {
    Note(p,
         "Malf Ver. (Crit.) means that the weapon is very reliable: on an unmodified roll of 18, "
         "roll against unmodified weapon skill to verify the critical failure, with only a "
         "critical failure meaning a malfunction occurs. Otherwise, it is just a miss.");
  }
  if (in.PaperBox && tl() >= 9) Note(p, "Internal B Paper Cell (W#3-12, p. 12)");
  if (!in.PaperBox && tl() >= 9) Note(p, "Internal B Cell (ZQ19)");
  if (in.Disposable) {
    Note(p, "Disposable (single use).");
    const Ext dice = s.dice;
    const int t = s.tlIsNumber ? s.tl : 0;
    // 10 dice at TL 10 give a backblast of 10 * 0.07 = 0.7 dice out to 5 yards; TL 11 and 12 use
    // 0.05.
    const double factor = t < 0 || t > 12 ? 0 : t <= 10 ? 0.07 : 0.05;
    const std::int64_t yards = Round(dice / 2);
    const Dice damage = DiceOf(Store(dice * factor));
    Lit(p, "Backblast (rear only), 60 degree cone out to ");
    Int(p, yards);
    Lit(p, " yards dealing ");
    Put(p, damage);
    Lit(p, " cr");
    End(p);
  }
  if (in.GatlingBox) Note(p, "Cannot fire hotshots, but cannot overheat.");
  if (in.PlasmaNoNormal) Note(p, "Cannot fire normally focused plasma bolts.");
  if (in.FieldJacketedBox) Note(p, "Field-Jacketed (TL10^) (ZQ133)");
  if (in.FTLBox) Note(p, "FTL (TL11^) (ZQ133)");
  if (in.HUDLinkBox) {
    Note(p, "HUD Link (TL9) (ZQ149)");
    if (in.DataChip) Note(p, "- Datachip (TL9) (ZQ51) for \"muzzle\" footage");
    if (in.GreenEyes) Note(p, "- \"Green eyes\" backglow in non-enclosed helmets");
    if (in.HUDCable) Note(p, "- Cable connection");
    if (in.MicroRadio) Note(p, "- Wireless connection via a micro radio communicator (TL9) (ZQ44)");
    if (in.SecureEncryption) Note(p, "- Secure Encryption (ZQ47)");
    if (in.TinyComputer) {
      Note(p, "- Integral tiny computer (ZQ22)");
      const std::int32_t t = tl();
      if (t >= 0 && t <= 9) Note(p, " - Complexity 3");
      if (t == 10) Note(p, " - Complexity 5");
      if (t == 11) Note(p, " - Complexity 6");
      if (t == 12) Note(p, " - Complexity 7");
      if (in.TargetingSoftware == 1) {
        Note(p, "  - Runs Targeting Software (ZQ149) (+1; Complexity 3)");
      }
      if (in.TargetingSoftware == 2) {
        Note(p, "  - Runs Targeting Software (ZQ149) (+2; Complexity 4)");
      }
    }
  }
  if (in.MultispectralLaserSightBox) Note(p, "Multispectral Laser Sight (TL9) (ZQ149)");
  if (in.CTSBox) Note(p, "Compact Targeting Scope (TL9) (ZQ149)");
  if (in.ETSBox) Note(p, "Enhanced Targeting Scope (TL9) (ZQ149)");
  if (in.TransponderRingBox) Note(p, "Transponder Ring (TL9) (ZQ150)");
  if (in.RecognitionGripBox) {
    Note(p, "Recognition Grip (TL9) (ZQ150)");
    if (in.RGPalm) Note(p, "- Requires palm print");
    if (in.RGVoice) Note(p, "- Requires voice print");
    if (in.RGGlove) Note(p, "- Works through gloves");
    if (in.RGGPS) Note(p, "- Requires GPS input or HUD link to work");
    if (in.RGIFF) Note(p, "- Requires IFF interrogator to work");
  }
  if (in.SDATBox) Note(p, "Self-Destruct Anti-Theft (TL10^) (ZQ150)");
  if (in.DiagnosticComputerBox) {
    Note(p, "Diagnostic Computer (TL9) (ZQ151)");
    if (in.AntiTamper) {
      Note(p,
           "- Prevents maintenance unless performed by a certified armorer of the manufacturing "
           "company");
    }
  }
  if (in.DTagBox) Note(p, "D-Tag (TL9) (ZQ151)");
  if (in.IFFBox) Note(p, "IFF Interrogator (TL9) (ZQ151)");
  if (in.IronSightsBox) Note(p, "Iron Sights");
  if (in.AccRailU) Note(p, "Accessory Rail (Under barrel) (TL9) (ZQ150)");
  if (in.AccRailO) Note(p, "Accessory Rail (Over barrel) (TL9) (ZQ150)");
  if (in.AccRailS) Note(p, "Accessory Rail (Side of stock) (TL9) (ZQ150)");
  if (in.AccRailT) Note(p, "Accessory Rail (Top of stock) (TL9) (ZQ150)");
  if (in.GravCompBox) Note(p, "Gravitic Compensator (TL11^) (ZQ152)");
  if (in.SmartgripBox) Note(p, "Smartgrip (TL10) (ZQ152)");
  if (in.MuzzleWeightBox) Note(p, "Muzzle Weight (TL7) (VM76)");
  constexpr std::string_view kCamouflage[] = {
      "",
      "Weapon Camouflage (TL6) (VM76)",
      "Programmable Camouflage (TL9) (ZQ99)",
      "Thermo-Optic Chameleon Surface (TL9) (ZQ98)",
      "Multispectral Chameleon Surface (TL10) (ZQ99)",
      "Dynamic Multispectral Chameleon Surface (TL11) (ZQ99)",
      "Ultimate Chameleon Surface (TL12) (ZQ99)"};
  // The range test skips entry 0, which has no note, and keeps any other value from indexing
  // outside the array. The muzzle notes below do the same.
  if (in.CamouflageBox >= 1 && in.CamouflageBox <= 6) Note(p, kCamouflage[in.CamouflageBox]);
  constexpr std::string_view kMuzzle[] = {"", "Compensator (TL6) (VM76))",
                                          "Flash Hider (TL6) (VM76)", "Muzzle Poer (TL7) (VM76)",
                                          "Zero-G Compensator (TL9) (W55-7)"};
  if (in.MuzzleBox >= 1 && in.MuzzleBox <= 4) Note(p, kMuzzle[in.MuzzleBox]);
  if (in.FoldingStockBox) Note(p, "Folding Stock (TL7) (KR160)");
  if (in.DisguisedBox) Note(p, "Disguised (ZQ15)");
  if (in.RuggedBox) Note(p, "Rugged (ZQ15)");
  // The limit of 3 also makes sure that the bonus is a single digit, since it is written as one
  // character counted up from '0'.
  if (in.StylingBox >= 1 && in.StylingBox <= 3) {
    Lit(p, "Styling (+");
    *p++ = static_cast<char>('0' + in.StylingBox);
    Lit(p, "): Grants a +");
    *p++ = static_cast<char>('0' + in.StylingBox);
    Lit(p,
        " bonus to reaction rolls from collectors and potential buyers, and to Merchant skill "
        "rolls made as Influence rolls (p. N359).");
    End(p);
  }
}

// Writes the title line, parses the two figures the others rest on, then runs the steps in the
// order their State fields need.
void Run(char*& p, const DesignInputs& in, State& s) {
  Str(p, in.NameEdit);
  Lit(p, " (TL");
  Str(p, in.TLEdit);
  *p++ = ')';
  End(p);
  s.dice = ParseReal(in.DamEdit, '.');
  s.df = ParseRealOr(in.DFEdit, 1.0, '.');
  // Takes the quarter die off before any step reads the dice, so damage, range, weight and shots
  // all follow the reduced figure.
  if (in.MuzzleBox == 3) s.dice = Store(Ext{s.dice} - 0.25L);
  DamageLines(p, in, s);
  RangeAndAccuracy(in, s);
  BaseWeight(in, s);
  // Has to run between BaseWeight and EmptyWeight, since the house accuracy uses the unscaled base
  // weight.
  AccuracyAndRangeLines(p, in, s);
  EmptyWeight(in, s);
  WeightLine(p, in, s);
  RateOfFireLines(p, in, s);
  StrengthLines(p, in, s);
  CostLines(p, in, s);
  // A line holding one space sets the notes apart from the figures.
  Lit(p, " ");
  End(p);
  Notes(p, in, s);
}

}  // namespace

bool FloorCovers(const DesignInputs& in) {
  std::int32_t n = 0;
  std::size_t texts = 0;
  for (const ControlSpec& spec : kControls) {
    // Reaches each text input through the member pointer in its control's spec, so a text control
    // added to kControls counts towards the limit by itself.
    if (spec.kind == ControlKind::Text) texts += (in.*spec.text).size();
  }
  // The parsed number in n is dropped; only whether the tech level parses matters. Typed text is
  // copied into the output, so holding its total below 1024 characters bounds the part of the
  // statblock that varies freely with the input.
  return in.BeamTypeBox == kPlasmaGun && in.ConfigurationBox == kRifle &&
         TryParseInt(in.TLEdit, n) && texts < 1024;
}

std::size_t FloorRun(const DesignInputs& in, char* out) {
  char* p = out;
  State s;
  // A failed parse is recorded in the flag, and the steps consult it before using s.tl.
  s.tlIsNumber = TryParseInt(in.TLEdit, s.tl);
  try {
    Run(p, in, s);
  } catch (const RunError& error) {
    Lit(p, "error: ");
    Str(p, error.message());
    End(p);
  }
  // No terminating zero is written, so the returned length is the only mark of where the text
  // ends.
  return static_cast<std::size_t>(p - out);
}

}  // namespace ferrovane
