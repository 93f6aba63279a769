/*
 * Holds the fixed positions of the design form's controls, group boxes and labels in three tables,
 * which callers read through spans. While compiling, each control listed in design/controls.def is
 * checked against the tables: it needs either one entry of its own or a group box that has one.
 * ChoiceColumns answers from the same control table.
 */
#include "window/form_layout.h"

#include <algorithm>

namespace ferrovane {

namespace {

using enum ControlId;

// Takes an edit's label text from the control's own spec, so the wording is kept in one place. It
// is constexpr because kLabelPlaces is built at compile time.
constexpr std::string_view Caption(ControlId id) {
  return Spec(id).caption();
}

// Each rectangle is x, y, width, height, and nothing checks for overlap, so moving one means
// checking its neighbours by hand: ConfigurationBox ends at 155 + 75 = 230 and SuperBox starts at
// 232. The number after a rectangle is the column count, 1 where it is left out. A control whose
// spec names a group box needs no entry here.
constexpr ControlPlace kControlPlaces[] = {
    // Input, left column
    {NameEdit, {84, 58, 245, 21}},
    {DamEdit, {80, 84, 73, 21}},
    {Disposable, {8, 136, 100, 17}},
    {ConfigurationBox, {8, 155, 150, 75}, 2},
    {SuperBox, {8, 232, 60, 17}},
    {HeavyCheapBox, {70, 232, 88, 17}},
    {TLEdit, {30, 252, 40, 21}},
    {GeneratorBox, {8, 276, 150, 141}},
    {GatlingBox, {8, 419, 100, 17}},
    {MuzzleBox, {8, 439, 202, 107}},
    {HouseDRBox, {8, 549, 150, 17}},
    {PRAVBox, {8, 566, 150, 17}},
    {PaperBox, {8, 583, 150, 17}},
    {HouseSTBox, {8, 600, 150, 17}},
    {HouseRuledSTTavok, {8, 617, 150, 17}},
    // Input, second column
    {FocalArrayBox, {162, 195, 112, 141}},
    {BipodBox, {280, 199, 66, 17}},
    {RoFEdit, {188, 339, 40, 21}},
    {HouseRoF, {162, 378, 120, 17}},
    {CellNumberEdit, {226, 397, 36, 21}},
    {CellTL, {226, 420, 36, 21}},
    {CellTypeBox, {268, 395, 80, 70}, 2},
    {ChemPackBox, {212, 468, 136, 17}},
    {NonrechargeBox, {212, 485, 136, 17}},
    {SuperscienceBox, {212, 502, 136, 17}},
    {CamouflageBox, {212, 522, 325, 134}},
    // Input, third column
    {BeamTypeBox, {352, 8, 185, 329}},
    // Output
    {ArbWeight, {680, 612, 60, 21}},
    {ArbCF, {680, 636, 60, 21}},
    // Additional features
    {NoKineticStun, {664, 150, 228, 16}},
    {OmniBlaster, {896, 150, 140, 16}},
    {GraviticFocusEdit, {976, 169, 40, 21}},
    {HUDLinkBox, {810, 193, 228, 16}},
    {MultispectralLaserSightBox, {810, 209, 228, 16}},
    {TransponderRingBox, {810, 225, 228, 16}},
    {RecognitionGripBox, {810, 241, 228, 16}},
    {DiagnosticComputerBox, {810, 257, 228, 16}},
    {IronSightsBox, {810, 273, 228, 16}},
    {SDATBox, {810, 289, 228, 16}},
    {DTagBox, {810, 305, 228, 16}},
    {IFFBox, {810, 321, 228, 16}},
    {GravCompBox, {810, 337, 228, 16}},
    {SmartgripBox, {810, 353, 228, 16}},
    {MuzzleWeightBox, {810, 369, 228, 16}},
    {FoldingStockBox, {810, 385, 228, 16}},
    {DisguisedBox, {810, 401, 228, 16}},
    {RuggedBox, {810, 417, 228, 16}},
    {CTSBox, {810, 433, 228, 16}},
    {ETSBox, {810, 449, 228, 16}},
    {FieldJacketedBox, {810, 465, 228, 16}},
    {FTLBox, {810, 481, 228, 16}},
    {QualityAccurate, {810, 500, 228, 89}},
    {QualityReliable, {810, 592, 228, 57}, 2},
    {AccRailU, {1040, 513, 96, 16}},
    {AccRailO, {1137, 513, 96, 16}},
    {AccRailS, {1040, 529, 96, 16}},
    {AccRailT, {1137, 529, 96, 16}},
    {StylingBox, {1040, 549, 193, 57}, 2},
};

// Controls find their box by its caption, so the text must equal the spec's box() exactly; a
// changed letter on either side fails the build.
constexpr BoxPlace kBoxPlaces[] = {
    {"Plasma Gun Features", {352, 340, 185, 122}},
    {"Neural Disruptor Settings", {664, 26, 180, 121}},
    {"Mind Disruptor Settings", {848, 26, 188, 89}},
    {"Laser Features", {1040, 26, 193, 121}},
    {"Recognition Grip Features", {1040, 150, 193, 105}},
    {"Diagnostic Computer Features", {1040, 258, 193, 41}},
    {"HUD Link Features", {1040, 302, 193, 192}},
};

// Fields are given by position, so a label without a buddy still writes {} to reach its point size
// or word wrap. A label with a buddy starts 4 pixels below the top of its edit, which centres 13
// pixels on 21: (21 - 13) / 2 = 4. DescribeForAssistiveTechnology looks up Label9, Label11,
// Label13 and Label12 by name and reads their text, so renaming one means changing kDamageHints as
// well.
constexpr LabelPlace kLabelPlaces[] = {
    {"Label1", "Beam Weapons", {8, 6, 250, 27}, {}, kTitlePointSize},
    {"Label2", "Input", {8, 34, 100, 20}, {}, kHeadingPointSize},
    {"Label7", Caption(NameEdit), {8, 62, 74, 13}, NameEdit},
    {"Label3", Caption(DamEdit), {8, 88, 70, 13}, DamEdit},
    {"Label12",
     "Electrolaser: pistol up to HT-3, rifle up to HT-6",
     {8, 108, 150, 26},
     {},
     kFormPointSize,
     true},
    {"Label6", Caption(TLEdit), {8, 256, 20, 13}, TLEdit},
    {"Label9",
     "Pistol 2d to 5d, rifles 4d to 8d, half for graviton, double for pulsars, plasma guns, "
     "plasma lances, and super versions of non-^ beams",
     {162, 84, 186, 52},
     {},
     kFormPointSize,
     true},
    {"Label11",
     "Freeze Ray: beamer up to 2d, pistol up to 3d, rifle up to 4d+1",
     {162, 138, 186, 26},
     {},
     kFormPointSize,
     true},
    {"Label13",
     "Singularity Beam: pistol up to 3.5d, rifle up to 7d",
     {162, 166, 186, 26},
     {},
     kFormPointSize,
     true},
    {"RoFLabel", Caption(RoFEdit), {162, 343, 24, 13}, RoFEdit},
    {"Label5", Caption(CellNumberEdit), {162, 401, 62, 13}, CellNumberEdit},
    {"Label8", Caption(CellTL), {162, 424, 62, 13}, CellTL},
    {"Label17", "Output", {552, 34, 100, 20}, {}, kHeadingPointSize},
    {"Label14", Caption(ArbWeight), {552, 616, 124, 13}, ArbWeight},
    {"Label16", Caption(ArbCF), {552, 640, 124, 13}, ArbCF},
    {"Label15", "Additional Features", {664, 8, 200, 13}},
    {"Label10", Caption(GraviticFocusEdit), {810, 173, 160, 13}, GraviticFocusEdit},
    {"Label4", "Accessory Rails (TL9) (ZQ150)", {1040, 498, 193, 13}},
};

// A control stands either directly on the form, with one place of its own, or
// in a group box that has a place.
constexpr bool HasOnePlace(ControlId id) {
  // For a control in a group box only the box is looked for, since the control's own position
  // follows from its order there.
  const std::string_view box = Spec(id).box();
  if (!box.empty())
    return std::ranges::find(kBoxPlaces, box, &BoxPlace::caption) != std::end(kBoxPlaces);
  // Counting, rather than finding, also rejects a control entered twice: the count is then 2 and
  // the build fails just as it does for 0.
  return std::ranges::count(kControlPlaces, id, &ControlPlace::id) == 1;
}

// Every control of design/controls.def, checked when this file is compiled: a
// control added there without a place here fails the build with its name.
#define PLACED(name)                                                                          \
  static_assert(HasOnePlace(ControlId::name), "the control " #name                            \
                                              " has no place on the form (kControlPlaces or " \
                                              "kBoxPlaces in window/form_layout.cpp)");
// All three kinds of entry shrink to the same check, which needs only the name and drops the other
// arguments. A new kind of entry in controls.def needs its own line here and an #undef below.
#define TEXT(name, ...) PLACED(name)
#define FLAG(name, ...) PLACED(name)
#define CHOICE(name, ...) PLACED(name)
#include "design/controls.def"
#undef TEXT
#undef FLAG
#undef CHOICE
#undef PLACED

}  // namespace

// The spans view constexpr arrays with static storage, so callers may keep them for the life of
// the program.
std::span<const ControlPlace> ControlPlaces() {
  return kControlPlaces;
}
std::span<const BoxPlace> BoxPlaces() {
  return kBoxPlaces;
}
std::span<const LabelPlace> LabelPlaces() {
  return kLabelPlaces;
}

// A choice inside a group box has no entry in the control table, so the search runs to the end and
// the answer is 1. ConfigurationBox gives 2, and BeamTypeBox gives 1 through the default of
// ControlPlace.
int ChoiceColumns(ControlId id) {
  const auto place = std::ranges::find(kControlPlaces, id, &ControlPlace::id);
  return place == std::end(kControlPlaces) ? 1 : place->columns;
}

}  // namespace ferrovane
