/*
 * Gives each kind of box its font and breaks text into lines that fit a width. One table, indexed
 * by BoxKind, holds size, weight and slant, and compile-time checks keep it in the enum's order.
 * Fonts builds the font and metrics of every kind once, and Wrap takes both from there, so that
 * the text is measured and broken in the same font.
 */
#include "print/layout_text.h"

#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <iterator>

namespace ferrovane::print {

namespace {

struct FontSpec {
  BoxKind kind;
  double points;  // 0 for a kind without text
  QFont::Weight weight;
  bool italic;
};

constexpr FontSpec kFonts[] = {
    {BoxKind::Frame, 0, QFont::Normal, false},      {BoxKind::Caption, 7, QFont::Normal, true},
    {BoxKind::Heading, 9, QFont::Bold, false},      {BoxKind::Label, 7, QFont::Bold, false},
    {BoxKind::Value, 7, QFont::Normal, false},      {BoxKind::Variant, 7, QFont::Normal, false},
    {BoxKind::Separator, 0, QFont::Normal, false},  {BoxKind::Note, 7, QFont::Normal, false},
    {BoxKind::Feature, 7, QFont::Normal, false},    {BoxKind::StoppedMark, 8, QFont::Bold, false},
    {BoxKind::Message, 8, QFont::Normal, false},    {BoxKind::Footer, 7.5, QFont::Normal, false},
    {BoxKind::Continued, 7.5, QFont::Bold, true},   {BoxKind::PartMark, 7, QFont::Normal, false},
    {BoxKind::Summary, 7.5, QFont::Bold, false},    {BoxKind::QrCode, 0, QFont::Normal, false},
    {BoxKind::CutMark, 0, QFont::Normal, false},    {BoxKind::TableHead, 8, QFont::Bold, false},
    {BoxKind::TableCell, 8, QFont::Normal, false},  {BoxKind::TableRule, 0, QFont::Normal, false},
    {BoxKind::Footnote, 7.5, QFont::Normal, false},
};

// FontOf and HasText index the table without a range check, so a new BoxKind needs its row here,
// at its own place.
static_assert(std::size(kFonts) == kBoxKinds);
static_assert([] {
  for (std::size_t i = 0; i < std::size(kFonts); ++i) {
    if (kFonts[i].kind != static_cast<BoxKind>(i)) return false;
    // Sizes below kSmallestPoints do not compile; 0 is exempt because it marks a kind without
    // text.
    if (kFonts[i].points != 0 && kFonts[i].points < kSmallestPoints) return false;
  }
  return true;
}());

}  // namespace

QFont FontOf(BoxKind kind) {
  const FontSpec& spec = kFonts[static_cast<std::size_t>(kind)];
  QFont font;
  font.setFamilies(
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  // Qt takes only a whole pixel size above zero, so the converted size is rounded, and a kind
  // without text gets the size of 8 points instead of 0.
  font.setPixelSize(static_cast<int>(std::lround(Points(spec.points == 0 ? 8 : spec.points))));
  font.setWeight(spec.weight);
  font.setItalic(spec.italic);
  if (kind == BoxKind::Note || kind == BoxKind::Variant || kind == BoxKind::Value) {
    // Narrows the glyphs to 82 percent of their normal width, so more text fits on a line of these
    // kinds.
    font.setStretch(82);
  }
  // Without hinting, glyph shapes and advances are not fitted to the pixel grid.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

bool HasText(BoxKind kind) {
  return kFonts[static_cast<std::size_t>(kind)].points != 0;
}

// Fills both lists in enum order, so that a kind's value is its index in each. Qt needs its GUI
// application object to exist before fonts are made.
Fonts::Fonts() {
  for (std::size_t i = 0; i < kBoxKinds; ++i) {
    fonts_.push_back(FontOf(static_cast<BoxKind>(i)));
    metrics_.emplace_back(fonts_.back());
  }
}

std::vector<QString> Wrap(const QString& text, BoxKind kind, double width, const Fonts& fonts) {
  // Text that already fits comes back whole, without the cost of a layout.
  if (fonts.Metrics(kind).horizontalAdvance(text) <= width) return {text};
  QTextLayout layout(text, fonts.Font(kind));
  QTextOption option;
  // Breaks between words where possible, and inside a word that is wider than the line by itself.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<QString> pieces;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the line's start and length are read, since it decides how much
    // text the line takes.
    line.setLineWidth(width);
    pieces.push_back(text.mid(line.textStart(), line.textLength()));
  }
  layout.endLayout();
  // The result holds at least one piece, empty if need be.
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

}  // namespace ferrovane::print
