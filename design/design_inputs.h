#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "design/table_text.h"

namespace ferrovane {

// The items of each choice, as the form lists them. These lists are read
// when the program is compiled; at run time the items are read through an
// ItemList of the controls' texts below.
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

// Every list of items, in the order their texts are kept.
inline constexpr std::span<const std::string_view> kItemTextLists[] = {
    kConfigurationItemTexts,   kFocalArrayItemTexts,
    kGeneratorItemTexts,       kMuzzleItemTexts,
    kCellTypeItemTexts,        kCamouflageItemTexts,
    kBeamTypeItemTexts,        kQualityAccurateItemTexts,
    kQualityReliableItemTexts, kTargetingSoftwareItemTexts,
    kStylingItemTexts};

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

// The texts of the controls: every item of every list, then the name,
// caption, group box and start text of each control in form order. They are
// kept in one array of characters, each text its place in it, so that the
// controls table holds no pointers.
namespace control_texts {

inline constexpr std::size_t kTextsPerControl = 4;
enum TextOfControl : std::size_t { kName, kCaption, kBox, kStartText };

consteval std::size_t ItemCount() {
  std::size_t count = 0;
  for (std::span<const std::string_view> list : kItemTextLists) count += list.size();
  return count;
}

inline constexpr std::size_t kControlsDeclared = 0
#define TEXT(...) +1
#define FLAG(...) +1
#define CHOICE(...) +1
#include "design/controls.def"
#undef TEXT
#undef FLAG
#undef CHOICE
    ;

inline constexpr std::size_t kTextCount = ItemCount() + kTextsPerControl * kControlsDeclared;

consteval std::array<std::string_view, kTextCount> AllTexts() {
  std::array<std::string_view, kTextCount> texts{};
  std::size_t at = 0;
  for (std::span<const std::string_view> list : kItemTextLists) {
    for (std::string_view item : list) texts[at++] = item;
  }
  const auto control = [&](std::string_view name, std::string_view caption, std::string_view box,
                           std::string_view startText) {
    texts[at++] = name;
    texts[at++] = caption;
    texts[at++] = box;
    texts[at++] = startText;
  };
#define TEXT(n, label, start, group, box) control(#n, label, box, start);
#define FLAG(n, caption, start, group, box) control(#n, caption, box, "");
#define CHOICE(n, caption, start, group, box, items, enabled) control(#n, caption, box, "");
#include "design/controls.def"
#undef TEXT
#undef FLAG
#undef CHOICE
  return texts;
}

inline constexpr std::array<std::string_view, kTextCount> kTexts = AllTexts();
inline constexpr std::array<char, JoinedSize(kTexts)> kChars =
    JoinTexts<JoinedSize(kTexts)>(kTexts);
inline constexpr std::array<TableText, kTextCount> kPlaces = PlaceTexts<kTextCount>(kTexts);

constexpr std::string_view Text(std::size_t index) {
  return TextAt(kChars, kPlaces[index]);
}

// The place of one of the texts of the control at `index` in form order.
consteval TableText PlaceOf(std::size_t index, TextOfControl text) {
  return kPlaces[ItemCount() + kTextsPerControl * index + text];
}

}  // namespace control_texts

// The items of a choice: a range of the controls' texts.
class ItemList {
 public:
  class Iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;

    constexpr Iterator() = default;
    constexpr explicit Iterator(std::size_t index) : index_(index) {}
    constexpr std::string_view operator*() const { return control_texts::Text(index_); }
    constexpr Iterator& operator++() {
      ++index_;
      return *this;
    }
    constexpr Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    friend constexpr bool operator==(Iterator, Iterator) = default;

   private:
    std::size_t index_ = 0;
  };

  constexpr ItemList() = default;
  constexpr ItemList(std::uint16_t first, std::uint16_t count) : first_(first), count_(count) {}

  constexpr std::size_t size() const { return count_; }
  constexpr bool empty() const { return count_ == 0; }
  constexpr std::string_view operator[](std::size_t i) const {
    return control_texts::Text(first_ + i);
  }
  constexpr Iterator begin() const { return Iterator(first_); }
  constexpr Iterator end() const { return Iterator(first_ + count_); }

 private:
  std::uint16_t first_ = 0;
  std::uint16_t count_ = 0;
};

// The ItemList of one of kItemTextLists, found by its items (the addresses
// of two arrays are not comparable at compile time under the sanitizers).
consteval ItemList ItemsOf(std::span<const std::string_view> texts) {
  std::size_t first = 0;
  for (std::span<const std::string_view> list : kItemTextLists) {
    if (std::ranges::equal(list, texts)) {
      return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(list.size())};
    }
    first += list.size();
  }
  throw "a list of items missing from kItemTextLists";
}

inline constexpr ItemList kConfigurationItems = ItemsOf(kConfigurationItemTexts);
inline constexpr ItemList kFocalArrayItems = ItemsOf(kFocalArrayItemTexts);
inline constexpr ItemList kGeneratorItems = ItemsOf(kGeneratorItemTexts);
inline constexpr ItemList kMuzzleItems = ItemsOf(kMuzzleItemTexts);
inline constexpr ItemList kCellTypeItems = ItemsOf(kCellTypeItemTexts);
inline constexpr ItemList kCamouflageItems = ItemsOf(kCamouflageItemTexts);
inline constexpr ItemList kBeamTypeItems = ItemsOf(kBeamTypeItemTexts);
inline constexpr ItemList kQualityAccurateItems = ItemsOf(kQualityAccurateItemTexts);
inline constexpr ItemList kQualityReliableItems = ItemsOf(kQualityReliableItemTexts);
inline constexpr ItemList kTargetingSoftwareItems = ItemsOf(kTargetingSoftwareItemTexts);
inline constexpr ItemList kStylingItems = ItemsOf(kStylingItemTexts);

// One control of the form. Its texts are read through the accessors; the
// table holds only numbers (places of texts, offsets of members), so it
// needs no relocation when the program starts.
class ControlSpec {
 public:
  ControlId id;
  ControlKind kind;
  int group;       // 1 to 7, as in the form's columns
  ItemList items;  // choices only
  bool startChecked;
  int startIndex;
  bool startsEnabled;
  std::string DesignInputs::*text;
  bool DesignInputs::*flag;
  int DesignInputs::*choice;

  constexpr std::string_view name() const { return Text(name_); }
  // Caption of a box or group, label text of an edit.
  constexpr std::string_view caption() const { return Text(caption_); }
  // Caption of the group box holding it, empty when none.
  constexpr std::string_view box() const { return Text(box_); }
  constexpr std::string_view startText() const { return Text(startText_); }

  consteval ControlSpec(ControlId id, ControlKind kind, int group, ItemList items,
                        bool startChecked, int startIndex, bool startsEnabled,
                        std::string DesignInputs::*text, bool DesignInputs::*flag,
                        int DesignInputs::*choice)
      : id(id),
        kind(kind),
        group(group),
        items(items),
        startChecked(startChecked),
        startIndex(startIndex),
        startsEnabled(startsEnabled),
        text(text),
        flag(flag),
        choice(choice),
        name_(PlaceOf(id, control_texts::kName)),
        caption_(PlaceOf(id, control_texts::kCaption)),
        box_(PlaceOf(id, control_texts::kBox)),
        startText_(PlaceOf(id, control_texts::kStartText)) {}

 private:
  static consteval TableText PlaceOf(ControlId id, control_texts::TextOfControl text) {
    return control_texts::PlaceOf(static_cast<std::size_t>(id), text);
  }
  static constexpr std::string_view Text(TableText place) {
    return TextAt(control_texts::kChars, place);
  }

  TableText name_;
  TableText caption_;
  TableText box_;
  TableText startText_;
};

inline constexpr ControlSpec kControls[] = {
#define TEXT(n, label, start, group, box)                                                   \
  ControlSpec(ControlId::n, ControlKind::Text, group, {}, false, 0, true, &DesignInputs::n, \
              nullptr, nullptr),
#define FLAG(n, caption, start, group, box)                                        \
  ControlSpec(ControlId::n, ControlKind::Flag, group, {}, start, 0, true, nullptr, \
              &DesignInputs::n, nullptr),
#define CHOICE(n, caption, start, group, box, items, enabled)                                  \
  ControlSpec(ControlId::n, ControlKind::Choice, group, items, false, start, enabled, nullptr, \
              nullptr, &DesignInputs::n),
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
