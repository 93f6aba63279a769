// The numbers recorded beside the main lines where the lines show no plain
// number, and the one number each stat is ordered by.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "design/choice_items.h"
#include "design/run_design.h"

namespace ferrovane {
namespace {

// The design that the RunDesign tests below start from, each changing its own copy. DamEdit must
// hold a number here, because a run with empty text stops at the damage parse.
DesignInputs LaserPistol() {
  DesignInputs in;
  in.NameEdit = "Zap Pistol";
  in.BeamTypeBox = kLaser;
  in.ConfigurationBox = kPistol;
  in.FocalArrayBox = 3;
  in.DamEdit = "3";
  return in;
}

TEST(StatValues, RateOfFireAsShotsASecond) {
  struct Case {
    int beam;
    int generator;
    const char* rofEdit;
    bool disposable;
    std::optional<double> rof;
  };
  // A ten-second charge gives 1/10 = 0.1, with the 3 in RoFEdit left out of it. Text such as "3x2"
  // leaves the value unset without being taken for 3 or 6, and Disposable turns that same text
  // into 1.
  const Case cases[] = {
      {kLaser, kTenSecondCharge, "3", false, 0.1},
      {kPlasmaFlamer, kFiveSecondCharge, "3", false, 0.2},  // "1/5 (Jet)"
      {kLaser, kThreeSecondCharge, "3", false, 1.0 / 3},
      {kPlasmaFlamer, kSemiAuto, "3", false, std::nullopt},  // "Jet"
      {kPlasmaLance, kHeavyAutomatic, "3", false, 1},
      {kLaser, kSemiAuto, "12", false, 12},
      {kLaser, kSemiAuto, "3x2", false, std::nullopt},
      {kLaser, kSemiAuto, "3x2", true, 1},     // "1 (single use)"
      {kLaser, -1, "3", false, std::nullopt},  // no RoF line
  };
  for (const Case& c : cases) {
    DesignInputs in = LaserPistol();
    in.BeamTypeBox = c.beam;
    in.GeneratorBox = c.generator;
    in.RoFEdit = c.rofEdit;
    in.Disposable = c.disposable;
    const Statblock statblock = RunDesign(in);
    EXPECT_EQ(statblock.values.rof, c.rof)
        << "beam " << c.beam << ", generator " << c.generator << ", RoF " << c.rofEdit;
  }
}

TEST(StatValues, DamageIsTheDiceTheLineShows) {
  DesignInputs in = LaserPistol();
  in.DamEdit = "6";
  in.Ultraviolet = true;
  // The value holds the dice after the options are applied: 6 typed dice with Ultraviolet set
  // become 3d+0.
  EXPECT_EQ(RunDesign(in).values.damage, (DiceValue{3, 0}));
  EXPECT_FALSE(RunDesign(in).values.affliction);
  // An affliction in the dice's place: its level, as "HT-6(5) aff" shows it.
  for (int affliction : {kElectrolaser, kSonicStunner, kNeuralDisruptor, kMindDisruptor}) {
    in.BeamTypeBox = affliction;
    const Statblock statblock = RunDesign(in);
    EXPECT_FALSE(statblock.values.damage) << statblock.lines[1];
    EXPECT_EQ(statblock.values.affliction, 6) << statblock.lines[1];
    EXPECT_NE(statblock.lines[1].find("-6"), std::string_view::npos) << statblock.lines[1];
    // A recorded cost shows that the run went on well past the damage lines.
    EXPECT_TRUE(statblock.values.cost) << statblock.lines[1];
  }
}

// The header copies "ten" as text, so the run reaches the range before the bad TL stops it. Values
// recorded by then stay, and the later ones remain unset.
TEST(StatValues, StoppedRunKeepsTheValuesOfItsLines) {
  DesignInputs in = LaserPistol();
  in.TLEdit = "ten";
  const Statblock statblock = RunDesign(in);
  ASSERT_FALSE(statblock.Completed());
  EXPECT_EQ(statblock.values.range, (RangeValue{360, 1080}));
  EXPECT_FALSE(statblock.values.shots);
  EXPECT_FALSE(statblock.values.dr);
}

TEST(SortValue, DiceByCountThenAdds) {
  const std::vector<DiceValue> ascending = {{1, -5}, {1, -4}, {1, -3}, {1, -2}, {1, -1},
                                            {1, 0},  {1, 1},  {1, 2},  {2, -1}, {2, 0},
                                            {2, 1},  {2, 2},  {3, -1}, {10, 0}, {11, -1}};
  // Comparing neighbours is enough, since the order carries over. The pairs that matter are those
  // where the count changes: 1d+2 must stay below 2d-1, and 10d below 11d-1.
  for (std::size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_LT(DiceSortValue(ascending[i - 1]), DiceSortValue(ascending[i])) << i;
  }
  StatValues values;
  values.damage = DiceValue{4, 1};
  EXPECT_EQ(SortValue(values, Stat::Damage), DiceSortValue({4, 1}));
}

// A stat with no recorded value gives nullopt, not 0, so it can be told from a real zero. Range is
// ordered by the first of its two numbers, and Bulk keeps its minus sign.
TEST(SortValue, EachStatByItsNumber) {
  StatValues values;
  EXPECT_EQ(SortValue(values, Stat::Cost), std::nullopt);
  values.range = RangeValue{360, 1080};
  values.weight = 1.8;
  values.shots = 66;
  values.bulk = -2;
  values.cost = 1025;
  values.malf = 19;
  EXPECT_EQ(SortValue(values, Stat::Range), 360);
  EXPECT_EQ(SortValue(values, Stat::Weight), 1.8);
  EXPECT_EQ(SortValue(values, Stat::Shots), 66);
  EXPECT_EQ(SortValue(values, Stat::Bulk), -2);
  EXPECT_EQ(SortValue(values, Stat::Cost), 1025);
  EXPECT_EQ(SortValue(values, Stat::Malf), 19);
  EXPECT_EQ(SortValue(values, Stat::PRAVST), std::nullopt);
  EXPECT_EQ(SortValue(values, Stat::None), std::nullopt);
}

}  // namespace
}  // namespace ferrovane
