#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace ferrovane {

using ItemList = std::span<const std::string_view>;

inline constexpr std::string_view kConfigurationItemTexts[] = {"Beamer", "Pistol", "SMG",
                                                               "Staff",  "Rifle",  "Cannon"};
inline constexpr std::string_view kFocalArrayItemTexts[] = {
    "Tiny", "Very Small", "Small", "Medium", "Large", "Very Large", "Extremely Large"};
inline constexpr std::string_view kGeneratorItemTexts[] = {
    "10-second Charge", "5-second Charge", "3-second Charge", "Single Shot",
    "Semi-Auto",        "Light Automatic", "Heavy Automatic"};
inline constexpr std::string_view kMuzzleItemTexts[] = {
    "None", "Compensator (TL6) (VM76)", "Flash Hider (TL6) (VM76)", "Muzzle Port (TL7) (VM77)",
    "Zero-G Compensator (TL9) (W55-7)"};
inline constexpr std::string_view kCellTypeItemTexts[] = {"A", "B", "C", "D", "E", "F"};
inline constexpr std::string_view kCamouflageItemTexts[] = {
    "None",
    "Weapon Camouflage (TL6) (VM76)",
    "Programmable Camouflage (TL9) (ZQ99)",
    "Thermo-Optic Chameleon Surface (TL9) (ZQ98)",
    "Multispectral Chameleon Surface (TL10) (ZQ99)",
    "Dynamic Multispectral Chameleon Surface (TL11) (ZQ99)",
    "Ultimate Chameleon Surface (TL12) (ZQ99)"};
inline constexpr std::string_view kBeamTypeItemTexts[] = {"Laser (TL9)",
                                                          "Force Beam (TL10^)",
                                                          "Blaster (TL10/11)",
                                                          "Neutral Particle Beam (TL10/11)",
                                                          "Rainbow Laser (TL11)",
                                                          "X-Ray Laser (TL11)",
                                                          "Graviton Beam (TL11^)",
                                                          "Pulsar (TL11/12)",
                                                          "Graser (TL12)",
                                                          "Plasma Gun (TL10^)",
                                                          "Plasma Flamer (TL9^)",
                                                          "Plasma Lance (TL10^)",
                                                          "Freeze Ray (TL9^)",
                                                          "High-Output Pulse Laser (TL10)",
                                                          "Electrolaser (TL9)",
                                                          "Sonic Screamer (TL9^)",
                                                          "Sonic Stunner (TL10)",
                                                          "Neural Disruptor (TL11^)",
                                                          "Mind Disruptor (TL12^)",
                                                          "Disintegrator (TL12^)",
                                                          "Singularity Beam (TL11^)"};
inline constexpr std::string_view kQualityAccurateItemTexts[] = {
    "Normal", "Fine (only if base Acc 2+)", "Very Fine (only if base Acc 4+)", "Cheap"};
inline constexpr std::string_view kQualityReliableItemTexts[] = {"Normal", "Fine", "Very Fine",
                                                                 "Cheap"};
inline constexpr std::string_view kTargetingSoftwareItemTexts[] = {"None", "+1 (Complexity 3)",
                                                                   "+2 (Complexity 4)"};
inline constexpr std::string_view kStylingItemTexts[] = {"None", "+1", "+2", "+3"};

inline constexpr ItemList kConfigurationItems{kConfigurationItemTexts};
inline constexpr ItemList kFocalArrayItems{kFocalArrayItemTexts};
inline constexpr ItemList kGeneratorItems{kGeneratorItemTexts};
inline constexpr ItemList kMuzzleItems{kMuzzleItemTexts};
inline constexpr ItemList kCellTypeItems{kCellTypeItemTexts};
inline constexpr ItemList kCamouflageItems{kCamouflageItemTexts};
inline constexpr ItemList kBeamTypeItems{kBeamTypeItemTexts};
inline constexpr ItemList kQualityAccurateItems{kQualityAccurateItemTexts};
inline constexpr ItemList kQualityReliableItems{kQualityReliableItemTexts};
inline constexpr ItemList kTargetingSoftwareItems{kTargetingSoftwareItemTexts};
inline constexpr ItemList kStylingItems{kStylingItemTexts};

// Everything a design run reads: one field per input control, named as the
// control. Texts are kept exactly as typed; a choice is the selected item's
// index, -1 when no item is selected.
struct DesignInputs {
#define TEXT(name, label, start, group, box) std::string name = start;
#define FLAG(name, caption, start, group, box) bool name = start;
#define CHOICE(name, caption, start, group, box, items, enabled) int name = start;
#include "design/controls.def"
#undef TEXT
#undef FLAG
#undef CHOICE

  friend bool operator==(const DesignInputs&, const DesignInputs&) = default;
};

enum class ControlKind { Text, Flag, Choice };

// Every control in form order, so that a ControlId indexes kControls.
enum class ControlId : std::size_t {
#define TEXT(name, ...) name,
#define FLAG(name, ...) name,
#define CHOICE(name, ...) name,
#include "design/controls.def"
#undef TEXT
#undef FLAG
#undef CHOICE
};

struct ControlSpec {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  std::string_view caption;  // caption of a box or group, label text of an edit
  int group;                 // 1 to 7, as in the form's columns
  std::string_view box;      // caption of the group box holding it, empty when none
  ItemList items;            // choices only
  std::string_view startText;
  bool startChecked;
  int startIndex;
  bool startsEnabled;
  std::string DesignInputs::*text;
  bool DesignInputs::*flag;
  int DesignInputs::*choice;
};

inline constexpr ControlSpec kControls[] = {
#define TEXT(n, label, start, group, box) \
  {ControlId::n,                          \
   #n,                                    \
   ControlKind::Text,                     \
   label,                                 \
   group,                                 \
   box,                                   \
   {},                                    \
   start,                                 \
   false,                                 \
   0,                                     \
   true,                                  \
   &DesignInputs::n,                      \
   nullptr,                               \
   nullptr},
#define FLAG(n, caption, start, group, box)                                         \
  {ControlId::n, #n,      ControlKind::Flag, caption, group, box, {}, "", start, 0, \
   true,         nullptr, &DesignInputs::n,  nullptr},
#define CHOICE(n, caption, start, group, box, items, enabled) \
  {ControlId::n,                                              \
   #n,                                                        \
   ControlKind::Choice,                                       \
   caption,                                                   \
   group,                                                     \
   box,                                                       \
   items,                                                     \
   "",                                                        \
   false,                                                     \
   start,                                                     \
   enabled,                                                   \
   nullptr,                                                   \
   nullptr,                                                   \
   &DesignInputs::n},
#include "design/controls.def"
#undef TEXT
#undef FLAG
#undef CHOICE
};

inline constexpr std::size_t kControlCount = std::size(kControls);

constexpr const ControlSpec& Spec(ControlId id) {
  return kControls[static_cast<std::size_t>(id)];
}

// The control of that exact name, if any.
const ControlSpec* FindControl(std::string_view name);

// The accessors of a control's value by its kind: the one place that picks
// the field of a control's kind; everything else goes through these.

// Lambdas for each kind of value, as one visitor.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// The members of DesignInputs by kind, for visitors that tell the kinds apart.
using TextMember = std::string DesignInputs::*;
using FlagMember = bool DesignInputs::*;
using ChoiceMember = int DesignInputs::*;

// Calls `visit` with the control's member of DesignInputs: a pointer to a
// std::string for a text, to a bool for a flag, to an int for a choice.
template <class Visitor>
decltype(auto) VisitMember(const ControlSpec& spec, Visitor&& visit) {
  if (spec.kind == ControlKind::Text) return visit(spec.text);
  if (spec.kind == ControlKind::Flag) return visit(spec.flag);
  return visit(spec.choice);
}

// Calls `visit` with the control's field in `inputs`: a std::string for a
// text, a bool for a flag, an int for a choice (const when `inputs` is).
template <class Inputs, class Visitor>
requires std::same_as<std::remove_const_t<Inputs>, DesignInputs>
decltype(auto) VisitField(const ControlSpec& spec, Inputs& inputs, Visitor&& visit) {
  return VisitMember(spec, [&](auto member) -> decltype(auto) { return visit(inputs.*member); });
}

// Sets the control's field in `to` to its value in `from`.
void CopyValue(const ControlSpec& spec, const DesignInputs& from, DesignInputs& to);

// Whether the control has the same value in both.
bool SameValue(const ControlSpec& spec, const DesignInputs& a, const DesignInputs& b);

// The control's value as a design file writes it: the text verbatim, a flag
// as 1 or 0, a choice as its index.
std::string ValueText(const ControlSpec& spec, const DesignInputs& inputs);

}  // namespace ferrovane
