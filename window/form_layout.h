#pragma once

// Where everything stands on the design form, in client pixels. The form has
// six regions side by side: the title and input headings, three input
// columns, the output and the additional features.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <span>
#include <string_view>

#include "design/design_inputs.h"

namespace ferrovane {

inline constexpr QPoint kFormPosition{45, 18};
inline constexpr QSize kFormSize{1277, 704};

// The point sizes of the form's font, its title and its headings.
inline constexpr int kFormPointSize = 8;
inline constexpr int kTitlePointSize = 16;
inline constexpr int kHeadingPointSize = 12;

// A control standing directly on the form. A choice lays out its items in
// `columns` columns, the rows spread evenly over the box.
struct ControlPlace {
  ControlId id;
  QRect rect;
  int columns = 1;
};

// A group box; its members stand in it one under the other, in form order,
// and an edit stands beside the check box before it.
struct BoxPlace {
  std::string_view caption;
  QRect rect;
};

// A label of the form; the label beside an edit names the edit as its buddy.
struct LabelPlace {
  const char* name;
  std::string_view text;
  QRect rect;
  std::optional<ControlId> buddy = {};
  int pointSize = kFormPointSize;
  bool wordWrap = false;
};

// Within a group box: the top of the first member, the height of a member
// row, the inset of the members, the extra room around a choice or an edit
// beside a check box, and the width of that edit.
inline constexpr int kBoxTop = 17;
inline constexpr int kBoxRowHeight = 16;
inline constexpr int kBoxInset = 3;
inline constexpr int kBoxGap = 4;
inline constexpr int kBesideEditWidth = 40;
// Within a choice's box: the insets of its item area.
inline constexpr int kChoiceTop = 17;
inline constexpr int kChoiceLeft = 3;
inline constexpr int kChoiceRight = 1;
inline constexpr int kChoiceBottom = 3;

std::span<const ControlPlace> ControlPlaces();
std::span<const BoxPlace> BoxPlaces();
std::span<const LabelPlace> LabelPlaces();

// The columns of the choice, whether it stands on the form or in a box.
int ChoiceColumns(ControlId id);

inline constexpr QRect kRandomButtonRect{552, 62, 105, 25};
inline constexpr QRect kDesignButtonRect{552, 96, 57, 41};
inline constexpr QRect kStatblockMemoRect{552, 168, 257, 441};
// The left edge of the additional features, beside the output.
inline constexpr int kFeaturesLeft = 664;
// The "Supported RoF" label under RoFEdit; its text comes from the form.
inline constexpr QRect kMaxRoFLabelRect{162, 363, 140, 13};

}  // namespace ferrovane
