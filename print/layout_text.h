#pragma once

// What the layouts of cards and tables share: the fonts of the box kinds
// with their metrics, and text wrapped to a width.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <vector>

#include "print/sheet_layout.h"

namespace ferrovane::print {

constexpr double Points(double points) {
  return points * kUnitsPerPoint;
}

// The fonts of the box kinds with their metrics, made once for a layout.
class Fonts {
 public:
  Fonts();
  const QFont& Font(BoxKind kind) const { return fonts_[static_cast<std::size_t>(kind)]; }
  const QFontMetricsF& Metrics(BoxKind kind) const {
    return metrics_[static_cast<std::size_t>(kind)];
  }
  // As high as the font, its glyphs from the highest to the lowest, without
  // the leading a page of prose wants.
  double LineHeight(BoxKind kind) const { return Metrics(kind).ascent() + Metrics(kind).descent(); }

 private:
  std::vector<QFont> fonts_;
  std::vector<QFontMetricsF> metrics_;
};

// The text broken into the pieces that fit the width, at the blanks where
// it can be, anywhere where a word is wider than the width. An empty text
// is one empty piece.
std::vector<QString> Wrap(const QString& text, BoxKind kind, double width, const Fonts& fonts);

}  // namespace ferrovane::print
