/*
 * Checks the cost step on its own: the price, then the legality class, hit points, health and
 * damage resistance, which it writes in that order. Bare gives inputs without accessories, and
 * Weights stands in for the figures that earlier steps would have worked out, so a test can pick
 * any weight without designing a weapon for it. RunStep runs AppendCostLines on the two, and
 * CostLine takes the price from the first line. A failure ends the step where it arises, and the
 * lines already written remain.
 */
#include <gtest/gtest.h>

#include "design/choice_items.h"
#include "design/design_steps.h"
#include "tests/design/statblock_lines.h"

namespace ferrovane {
namespace {

using testing::Lines;
using testing::LineStartingWith;
using testing::RunStep;
using testing::RunValues;

// A weapon with none of the start-up form's accessories.
DesignInputs Bare(int beam, int configuration = kPistol) {
  // The fields not named here keep their start-up values, so a test for another setting relies on
  // those defaults. An accessory newly switched on at start-up must be cleared here too, or its
  // price would shift the figures below.
  DesignInputs in;
  in.BeamTypeBox = beam;
  in.ConfigurationBox = configuration;
  in.HUDLinkBox = false;
  in.MultispectralLaserSightBox = false;
  in.RecognitionGripBox = false;
  in.DiagnosticComputerBox = false;
  in.IronSightsBox = false;
  in.HUDCable = false;
  in.RGPalm = false;
  return in;
}

// The price follows the empty weight, while the legality class and hit points follow the loaded
// weight. Tests vary one and hold the other still.
RunValues Weights(double empty, double loaded) {
  return {.DamageDice = 3, .DfValue = 1, .EmptyWeight = empty, .LoadedWeight = loaded};
}

// At two pounds a bare laser comes to exactly $1000, so a factor can be read straight off its
// price: $1250 means 1.25. The weight also lies below the first limit that lowers the legality
// class.
constexpr RunValues kTwoPounds{.DamageDice = 3, .DfValue = 1, .EmptyWeight = 2, .LoadedWeight = 2};

Statblock Cost(const DesignInputs& in, const RunValues& values = kTwoPounds) {
  return RunStep(AppendCostLines, in, values);
}

// For runs that must succeed; Failures uses Cost directly. The error check is an EXPECT because
// ASSERT cannot be used in a function that returns a value. So the function goes on after a
// failure, and empty text keeps it from taking the front of an empty list.
std::string CostLine(const DesignInputs& in, const RunValues& values = kTwoPounds) {
  const Statblock s = Cost(in, values);
  EXPECT_EQ(s.error, std::nullopt);
  return s.lines.empty() ? "" : std::string(s.lines.front());
}

// The $400 above the bare $1000 comes from the accessories that Bare switches off.
TEST(Cost, LaserPistolWithTheStartUpAccessories) {
  DesignInputs in;
  in.BeamTypeBox = 0;
  in.ConfigurationBox = kPistol;
  EXPECT_EQ(Cost(in).lines, (Lines{"Cost $1400", "LC 3", "HP: 4", "HT: 10", "DR: 4"}));
}

// The prices are for two pounds, so the laser's $1000 is $500 a pound. Beam 10, the plasma flamer,
// is left out because it is priced by damage in a test of its own. No beam type gives a base of 0,
// which the accessory tests use to see their prices alone.
TEST(Cost, BeamPricePerPound) {
  const std::pair<int, const char*> cases[] = {
      {0, "Cost $1000"},  {1, "Cost $1000"},   {2, "Cost $4000"},  {3, "Cost $6000"},
      {4, "Cost $1000"},  {5, "Cost $2000"},   {6, "Cost $4000"},  {7, "Cost $6000"},
      {8, "Cost $3000"},  {9, "Cost $4000"},   {11, "Cost $4000"}, {12, "Cost $1000"},
      {13, "Cost $2000"}, {14, "Cost $2000"},  {15, "Cost $2000"}, {16, "Cost $1000"},
      {17, "Cost $4000"}, {18, "Cost $10000"}, {19, "Cost $1000"}, {20, "Cost $4000"},
      {-1, "Cost $0"},
  };
  for (const auto& [beam, line] : cases) {
    DesignInputs in = Bare(beam);
    // Neural and mind disruptors start at a factor of 0.5.
    if (beam == 17 || beam == 18) in.ArbCF = "0.5";
    EXPECT_EQ(CostLine(in), line) << (beam < 0 ? "no beam type" : kBeamTypeItems[beam]);
  }
}

// Both automatic generators double the price. Under the house rule the factor is 1 + (RoF / 20)
// squared instead: RoF 10 gives 1.25, RoF 20 gives 2, and RoF 3 gives 1.0225, where $1022.50 goes
// to the even $1022. The plasma lance and disposable weapons escape the surcharge, a charge
// generator does not read the RoF text, and no generator makes the price 0.
TEST(Cost, GeneratorFactorStages) {
  struct Case {
    const char* what;
    int beam;
    int generator;
    bool houseRoF;
    const char* rof;
    bool disposable;
    const char* line;
  } const cases[] = {
      {"semi-auto", 0, 4, false, "1", false, "Cost $1000"},
      {"light automatic", 0, 5, false, "1", false, "Cost $2000"},
      {"heavy automatic", 0, 6, false, "1", false, "Cost $2000"},
      {"house RoF 10", 0, 6, true, "10", false, "Cost $1250"},
      {"house RoF 20", 0, 3, true, "20", false, "Cost $2000"},
      {"house RoF 3: 1.0225", 0, 4, true, "3", false, "Cost $1022"},
      {"house RoF ignores charge generators", 0, 2, true, "x", false, "Cost $1000"},
      {"lance on automatic", 11, 6, true, "20", false, "Cost $4000"},
      {"lance on a charge", 11, 2, false, "1", false, "Cost $4000"},
      {"disposable", 0, 6, true, "20", true, "Cost $1000"},
      {"no generator", 0, -1, false, "1", false, "Cost $0"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Bare(c.beam);
    in.GeneratorBox = c.generator;
    in.HouseRoF = c.houseRoF;
    in.RoFEdit = c.rof;
    in.Disposable = c.disposable;
    EXPECT_EQ(CostLine(in), c.line) << c.what;
  }
}

// At the same weight the price grows with the cube of the dice: 18.4 x 125 = 2300 and 18.4 x 27 =
// 496.8, shown as 497. Heavy and cheap then quarters it to 124.
TEST(Cost, PlasmaFlamerIsPricedByDamage) {
  DesignInputs in = Bare(10);
  in.GeneratorBox = 6;
  RunValues values = Weights(40, 40);
  values.DamageDice = 5;
  EXPECT_EQ(CostLine(in, values), "Cost $2300");
  values.DamageDice = 3;
  EXPECT_EQ(CostLine(in, values), "Cost $497");
  in.HeavyCheapBox = true;
  EXPECT_EQ(CostLine(in, values), "Cost $124");
}

// At $500 a pound 0.02 lb is $10, a quarter of which is 2.5 and goes to 2; 0.028 lb gives 3.5 and
// goes to 4. The 2.75 of 0.022 lb rounds as usual.
TEST(Cost, HeavyCheapQuartersTheBaseHalvesToEven) {
  const std::pair<double, const char*> cases[] = {
      {0.02, "Cost $2"},
      {0.028, "Cost $4"},
      {0.022, "Cost $3"},
      {2, "Cost $250"},
  };
  for (const auto& [empty, line] : cases) {
    DesignInputs in = Bare(0);
    in.HeavyCheapBox = true;
    EXPECT_EQ(CostLine(in, Weights(empty, 2)), line) << empty;
  }
}

// Additions are summed onto a factor of 1, not multiplied: rugged, field-jacketed and FTL add 1
// each and give 4. Gravitic focus g adds 2 to the power g if g is above 0, so 3 gives 1 + 8 = 9.
// Cheap takes off 0.6 once, even if chosen for both qualities. The sum is held at 0.2 or above.
// Neural and mind disruptors start at 0.5 and gain 0.5 a setting: six settings give 3.5 x $4000 =
// $14000.
TEST(Cost, CostFactorAdditions) {
  struct Case {
    const char* what;
    int beam;
    // A lambda without captures converts to this plain function pointer, so the table needs no
    // heavier type. A lambda that captured anything would not compile here.
    void (*set)(DesignInputs&);
    const char* line;  // two pounds: a laser's base is $1000
  } const cases[] = {
      {"styling +1", 0, [](DesignInputs& in) { in.StylingBox = 1; }, "Cost $2000"},
      {"styling +2", 0, [](DesignInputs& in) { in.StylingBox = 2; }, "Cost $5000"},
      {"styling +3", 0, [](DesignInputs& in) { in.StylingBox = 3; }, "Cost $10000"},
      {"arbitrary CF", 0, [](DesignInputs& in) { in.ArbCF = "0.35"; }, "Cost $1350"},
      {"arbitrary CF text", 0, [](DesignInputs& in) { in.ArbCF = "lots"; }, "Cost $1000"},
      {"plasma no normal shots", 9, [](DesignInputs& in) { in.PlasmaNoNormal = true; },
       "Cost $2400"},
      {"plasma blaster and diffuse", 9,
       [](DesignInputs& in) {
         in.PlasmaBlaster = true;
         in.DiffuseBox = true;
       },
       "Cost $7200"},
      {"diffuse on a laser", 0, [](DesignInputs& in) { in.DiffuseBox = true; }, "Cost $1000"},
      {"omni-blaster", 2, [](DesignInputs& in) { in.OmniBlaster = true; }, "Cost $8000"},
      {"no kinetic stun", 1, [](DesignInputs& in) { in.NoKineticStun = true; }, "Cost $900"},
      {"pulse laser", 0, [](DesignInputs& in) { in.PulseLaser = true; }, "Cost $2000"},
      {"pulse only", 0,
       [](DesignInputs& in) {
         in.PulseLaser = true;
         in.NoNonPulse = true;
       },
       "Cost $1000"},
      {"pulse on a graser", 8, [](DesignInputs& in) { in.PulseLaser = true; }, "Cost $6000"},
      {"pulse on a blaster", 2, [](DesignInputs& in) { in.PulseLaser = true; }, "Cost $4000"},
      {"dazzle and blinding", 0,
       [](DesignInputs& in) {
         in.DazzleMode = true;
         in.BlindingMode = true;
       },
       "Cost $1200"},
      {"disguised", 0, [](DesignInputs& in) { in.DisguisedBox = true; }, "Cost $5000"},
      {"gravitic focus 3", 0, [](DesignInputs& in) { in.GraviticFocusEdit = "3"; }, "Cost $9000"},
      {"gravitic focus 0", 0, [](DesignInputs& in) { in.GraviticFocusEdit = "0"; }, "Cost $1000"},
      {"gravitic focus -2", 0, [](DesignInputs& in) { in.GraviticFocusEdit = "-2"; }, "Cost $1000"},
      {"rugged, field-jacketed, FTL", 0,
       [](DesignInputs& in) {
         in.RuggedBox = true;
         in.FieldJacketedBox = true;
         in.FTLBox = true;
       },
       "Cost $4000"},
      {"fine reliable", 0, [](DesignInputs& in) { in.QualityReliable = 1; }, "Cost $1250"},
      {"very fine reliable", 0, [](DesignInputs& in) { in.QualityReliable = 2; }, "Cost $2250"},
      {"fine accurate", 0, [](DesignInputs& in) { in.QualityAccurate = 1; }, "Cost $1750"},
      {"very fine accurate", 0, [](DesignInputs& in) { in.QualityAccurate = 2; }, "Cost $4750"},
      {"cheap once", 0,
       [](DesignInputs& in) {
         in.QualityAccurate = 3;
         in.QualityReliable = 3;
       },
       "Cost $400"},
      {"plasma no normal and cheap: floor", 9,
       [](DesignInputs& in) {
         in.PlasmaNoNormal = true;
         in.QualityReliable = 3;
       },
       "Cost $800"},
      {"negative arbitrary CF: floor", 0, [](DesignInputs& in) { in.ArbCF = "-5"; }, "Cost $200"},
      {"neural disruptor, no setting", 17, [](DesignInputs&) {}, "Cost $2000"},
      {"neural disruptor, every setting", 17,
       [](DesignInputs& in) {
         in.Agony = in.NeuralDeath = in.Ecstasy = in.NeuralStun = in.Paralysis = in.Seizure = true;
       },
       "Cost $14000"},
      {"mind disruptor, two settings", 18,
       [](DesignInputs& in) {
         in.Hypnogogic = true;
         in.PsionicNeutralizer = true;
       },
       "Cost $15000"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Bare(c.beam);
    c.set(in);
    EXPECT_EQ(CostLine(in), c.line) << c.what;
  }
}

TEST(Cost, FactorIsHeldAsADoubleAfterEachAddition) {
  // 1 + (0.5 + 2^-53) held as a double is 1.5 exactly, so a base of $3 prices
  // at 4.5, which rounds to even; the unstored sum would round up to 5.
  DesignInputs in = Bare(0);
  in.ArbCF = "0.50000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(CostLine(in, Weights(0.006, 1)), "Cost $4");
  in.ArbCF = "0.5";
  EXPECT_EQ(CostLine(in, Weights(0.006, 1)), "Cost $4");
  // This text reads as 0.5 + 2^-52, and a double just above 1.5 can hold that step. Three times
  // the factor then lies past 4.5 and rounds up.
  in.ArbCF = "0.5000000000000002";
  EXPECT_EQ(CostLine(in, Weights(0.006, 1)), "Cost $5");

  // Stored after each of three additions the factor ends just above 1.415;
  // summed first and stored once it would end just below.
  DesignInputs laser = Bare(0);
  laser.ArbCF = "0.21499999999999977";
  laser.DazzleMode = true;
  laser.BlindingMode = true;
  // 0.2 lb makes a base of $100, so the factor stands at the edge of 141.5: just above it the
  // price is 142, just below it would be 141. Changing the order of the additions or when they are
  // stored can move this figure.
  EXPECT_EQ(CostLine(laser, Weights(0.2, 1)), "Cost $142");
}

// With no beam type the base price is 0, so the cost line shows the accessories alone. They are
// added after the cost factor, which would otherwise wipe them out together with the base.
TEST(Cost, Accessories) {
  struct Case {
    const char* what;
    int configuration;
    void (*set)(DesignInputs&);
    std::int64_t dollars;
  } const cases[] = {
      {"iron sights on a rifle", kRifle, [](DesignInputs& in) { in.IronSightsBox = true; }, 100},
      {"iron sights on an SMG", kSMG, [](DesignInputs& in) { in.IronSightsBox = true; }, 100},
      {"iron sights on a beamer", kBeamer, [](DesignInputs& in) { in.IronSightsBox = true; }, 50},
      {"iron sights on a staff", kStaff, [](DesignInputs& in) { in.IronSightsBox = true; }, 0},
      {"iron sights on a cannon", kCannon, [](DesignInputs& in) { in.IronSightsBox = true; }, 0},
      {"iron sights, no configuration", -1, [](DesignInputs& in) { in.IronSightsBox = true; }, 0},
      {"HUD link with every feature", kPistol,
       [](DesignInputs& in) {
         in.HUDLinkBox = in.DataChip = in.GreenEyes = in.MicroRadio = in.SecureEncryption =
             in.TinyComputer = true;
       },
       250 + 1 - 10 + 10 + 500 + 50},
      {"HUD features without the link", kPistol,
       [](DesignInputs& in) {
         // Features of the HUD link cost nothing while the link itself is off, targeting software
         // included.
         in.DataChip = in.SecureEncryption = true;
         in.TargetingSoftware = 2;
       },
       0},
      {"recognition grip with every feature", kPistol,
       [](DesignInputs& in) {
         in.RecognitionGripBox = in.RGGlove = in.RGGPS = in.RGIFF = in.RGPalm = in.RGVoice = true;
       },
       100 + 50 - 5 - 5},
      {"the plain accessories", kPistol,
       [](DesignInputs& in) {
         // The expected sum is left as separate terms, so a changed price can be matched to its
         // term. One of them is negative: an accessory may lower the total.
         in.TransponderRingBox = in.SDATBox = in.DTagBox = in.BipodBox = in.IFFBox = true;
         in.AccRailU = in.AccRailO = in.AccRailS = in.AccRailT = true;
         in.SmartgripBox = in.FoldingStockBox = in.AntiTamper = true;
         in.CTSBox = in.ETSBox = in.MuzzleWeightBox = true;
       },
       100 + 100 + 20 + 100 + 100 + 400 + 500 + 100 - 50 + 1000 + 8000 + 100},
      {"no price of their own", kPistol,
       [](DesignInputs& in) {
         in.MultispectralLaserSightBox = in.DiagnosticComputerBox = in.HUDCable = true;
       },
       0},
      {"gravitic compensator: 123.45 lb", kPistol, [](DesignInputs& in) { in.GravCompBox = true; },
       1200},
  };
  for (const Case& c : cases) {
    DesignInputs in = Bare(-1, c.configuration);
    c.set(in);
    // The weights matter to the gravitic compensator: 123.45 lb empty gives $1200, not $1234, so
    // its price moves in steps coarser than a dollar. It goes by the empty weight, as the 130 lb
    // loaded would come out higher.
    EXPECT_EQ(CostLine(in, Weights(123.45, 130)), "Cost $" + std::to_string(c.dollars)) << c.what;
  }
}

// The place in each array is the item's number in its choice list, and item 0 adds nothing.
// Inserting an item in the middle of a list shifts the prices after it.
TEST(Cost, CamouflageAndMuzzleByItem) {
  const std::int64_t camouflage[] = {0, 10, 250, 1000, 1500, 2000, 2500};
  for (int item = 0; item < 7; ++item) {
    DesignInputs in = Bare(-1);
    in.CamouflageBox = item;
    EXPECT_EQ(CostLine(in), "Cost $" + std::to_string(camouflage[item])) << item;
  }
  const std::int64_t muzzle[] = {0, 175, 25, 100, 250};
  for (int item = 0; item < 5; ++item) {
    DesignInputs in = Bare(-1);
    in.MuzzleBox = item;
    EXPECT_EQ(CostLine(in), "Cost $" + std::to_string(muzzle[item])) << item;
  }
}

// The price falls to a tenth at TL 10 and again at TL 11. At TL 12 it is $1 and $2, whole dollars
// in place of 0.5 and 1.5. TLs outside 0 to 12 add nothing. The 250 in the expected text is the
// HUD link, which must be on for the software to count.
TEST(Cost, TargetingSoftwareByTL) {
  struct Case {
    int level;
    const char* tl;
    std::int64_t dollars;
  } const cases[] = {
      {1, "0", 500}, {1, "9", 500},  {1, "10", 50},  {1, "11", 5},  {1, "12", 1}, {1, "13", 0},
      {1, "-1", 0},  {2, "9", 1500}, {2, "10", 150}, {2, "11", 15}, {2, "12", 2}, {0, "x", 0},
  };
  for (const Case& c : cases) {
    DesignInputs in = Bare(-1);
    in.HUDLinkBox = true;
    in.TargetingSoftware = c.level;
    in.TLEdit = c.tl;
    EXPECT_EQ(CostLine(in), "Cost $" + std::to_string(250 + c.dollars)) << c.level << " " << c.tl;
  }
}

// Above 5 lb loaded the class drops by 1, above 15 lb by 2, and the limits themselves still belong
// to the lighter band: a laser has 3 at 5.0, 2 at 5.1 and at 15.0, and 1 at 15.1. No beam type
// gives 0.
TEST(Cost, LegalityClass) {
  struct Case {
    int beam;
    double loaded;
    const char* line;
  } const cases[] = {
      {0, 5.0, "LC 3"},   {0, 5.1, "LC 2"}, {0, 15.0, "LC 2"}, {0, 15.1, "LC 1"}, {7, 20, "LC 0"},
      {11, 15.1, "LC 0"}, {1, 2, "LC 4"},   {14, 6, "LC 3"},   {-1, 2, "LC 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineStartingWith(Cost(Bare(c.beam), Weights(1, c.loaded)), "LC "), c.line)
        << c.beam << " " << c.loaded;
  }
}

// The base LC of every beam, whole, at 2 lb loaded.
TEST(Cost, BaseLegalityClassOfEveryBeam) {
  constexpr int kBaseLC[kBeamTypeCount] = {3, 4, 3, 3, 3, 3, 3, 2, 3, 3, 3,
                                           2, 3, 3, 4, 3, 3, 3, 3, 3, 3};
  for (int beam = 0; beam < kBeamTypeCount; ++beam) {
    EXPECT_EQ(LineStartingWith(Cost(Bare(beam)), "LC "), "LC " + std::to_string(kBaseLC[beam]))
        << kBeamTypeItems[beam];
  }
}

// The cube root of the loaded weight is rounded to a whole number and then multiplied by 4, so hit
// points move in steps of 4. The root of 3.3 is 1.49, giving 1 and 4 HP; that of 3.4 is 1.504,
// giving 2 and 8 HP. Rounding last would give 6 for both.
TEST(Cost, HitPointsRoundTheCubeRootFirst) {
  const std::pair<double, const char*> cases[] = {
      {3.3, "HP: 4"}, {3.4, "HP: 8"}, {0, "HP: 0"},     {0.1, "HP: 0"},
      {8, "HP: 8"},   {27, "HP: 12"}, {1000, "HP: 40"},
  };
  for (const auto& [loaded, line] : cases) {
    EXPECT_EQ(LineStartingWith(Cost(Bare(0), Weights(1, loaded)), "HP: "), line) << loaded;
  }
}

// Without the house rule the TL text plays no part, so even "x" gives the plain 10 and 4. Rugged
// adds 2 to HT and doubles DR, also on the zeros of a TL outside the rule, which is why TL -1
// shows HT 2 and DR 0.
TEST(Cost, HealthAndDamageResistance) {
  struct Case {
    bool house;
    bool rugged;
    const char* tl;
    Lines lines;
  } const cases[] = {
      {false, false, "x", {"HT: 10", "DR: 4"}}, {false, true, "10", {"HT: 12", "DR: 8"}},
      {true, false, "0", {"HT: 10", "DR: 6"}},  {true, false, "9", {"HT: 10", "DR: 6"}},
      {true, false, "10", {"HT: 11", "DR: 9"}}, {true, false, "11", {"HT: 11", "DR: 14"}},
      {true, true, "11", {"HT: 13", "DR: 28"}}, {true, false, "12", {"HT: 12", "DR: 20"}},
      {true, false, "13", {"HT: 0", "DR: 0"}},  {true, true, "-1", {"HT: 2", "DR: 0"}},
  };
  for (const Case& c : cases) {
    DesignInputs in = Bare(0);
    in.HouseDRBox = c.house;
    in.RuggedBox = c.rugged;
    in.TLEdit = c.tl;
    EXPECT_EQ(testing::Section(Cost(in).lines, "HT: ", {}), c.lines) << c.tl;
  }
}

// The house-ruled HT and DR at every TL, from the rules' bands (not from the
// code's arrays): T 0 to 9 gives HT 10 and DR 6, T 10 gives 11 and 9, T 11
// gives 11 and 14, T 12 gives 12 and 20; no band, no value.
TEST(Cost, HouseRuledHealthAndResistanceAtEveryTL) {
  struct Band {
    int lowTL;
    int highTL;
    int ht;
    int dr;
  } const bands[] = {{0, 9, 10, 6}, {10, 10, 11, 9}, {11, 11, 11, 14}, {12, 12, 12, 20}};
  // Two TLs beyond either end of the bands are tried as well. An array lookup without a range
  // check would read outside its bounds there.
  for (int tl = -2; tl <= 14; ++tl) {
    int ht = 0;
    int dr = 0;
    for (const Band& band : bands) {
      if (tl >= band.lowTL && tl <= band.highTL) {
        ht = band.ht;
        dr = band.dr;
      }
    }
    for (const bool rugged : {false, true}) {
      DesignInputs in = Bare(0);
      in.HouseDRBox = true;
      in.RuggedBox = rugged;
      in.TLEdit = std::to_string(tl);
      const Lines want{"HT: " + std::to_string(rugged ? ht + 2 : ht),
                       "DR: " + std::to_string(rugged ? dr * 2 : dr)};
      EXPECT_EQ(testing::Section(Cost(in).lines, "HT: ", {}), want)
          << "TL " << tl << (rugged ? ", rugged" : "");
    }
  }
}

// Text that is no integer fails before the price is written, so no lines remain. Focus 1024 asks
// for 2^1024, past the largest double, while 2^63 fits a double but not 64-bit dollars, hence the
// two messages. A negative loaded weight fails later, at the cube root for the hit points, so cost
// and legality class are already out.
TEST(Cost, Failures) {
  struct Case {
    const char* what;
    void (*set)(DesignInputs&);
    RunValues values;
    Lines lines;
    const char* error;
  } const cases[] = {
      {"gravitic focus text",
       [](DesignInputs& in) { in.GraviticFocusEdit = "1.5"; },
       kTwoPounds,
       {},
       "'1.5' is not a valid integer value"},
      {"empty gravitic focus",
       [](DesignInputs& in) { in.GraviticFocusEdit = ""; },
       kTwoPounds,
       {},
       "'' is not a valid integer value"},
      {"RoF text with the house rule",
       [](DesignInputs& in) {
         in.HouseRoF = true;
         in.RoFEdit = "3/2";
       },
       kTwoPounds,
       {},
       "'3/2' is not a valid integer value"},
      {"RoF text before the focus text",
       [](DesignInputs& in) {
         in.HouseRoF = true;
         in.RoFEdit = "";
         in.GraviticFocusEdit = "";
       },
       kTwoPounds,
       {},
       "'' is not a valid integer value"},
      {"gravitic focus beyond the double range",
       [](DesignInputs& in) { in.GraviticFocusEdit = "1024"; },
       kTwoPounds,
       {},
       "Floating point overflow"},
      {"gravitic focus beyond 64-bit dollars",
       [](DesignInputs& in) { in.GraviticFocusEdit = "63"; },
       kTwoPounds,
       {},
       "Invalid floating point operation"},
      {"negative loaded weight",
       [](DesignInputs&) {},
       Weights(1, -0.1),
       {"Cost $500", "LC 3"},
       "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    DesignInputs in = Bare(0);
    c.set(in);
    const Statblock s = Cost(in, c.values);
    // The lines are compared as well as the error: a step moved before or after the failing one
    // would keep the message but change what is left in the statblock.
    EXPECT_EQ(s.lines, c.lines) << c.what;
    EXPECT_EQ(s.error, c.error) << c.what;
  }
}

// The field is parsed just where its value is needed, so bad text in it does no harm without the
// house rule, nor with it on generator 2, a charge. Parsing it up front would make these designs
// fail as in the RoF cases of Failures.
TEST(Cost, RoFTextIsNotReadWithoutTheHouseRuleOrOnACharge) {
  DesignInputs in = Bare(0);
  in.RoFEdit = "x";
  EXPECT_EQ(CostLine(in), "Cost $1000");
  in.HouseRoF = true;
  in.GeneratorBox = 2;
  EXPECT_EQ(CostLine(in), "Cost $1000");
}

}  // namespace
}  // namespace ferrovane
