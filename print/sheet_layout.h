#pragma once

// The sheet of statblock cards, laid out as data: every piece of text, rule,
// frame, cut mark and QR code placed on its page, for the painter to draw
// and for tests to measure. A card shows the header as its heading (beside
// its QR code), the main lines as a table of label and value with each
// variant line under its stat, the notes as wrapped paragraphs, and where
// the run stopped, a mark and the message.
//
// Cards of a size (poker, index, A6) stand in a grid on each page, as many
// as fit, upright or across, whichever holds more; cut marks in the margins
// line up with the edges, which the cards share, so that every cut runs
// along cards and through none. A card's stats go two to a row where they
// fit; a statblock longer than its card goes on to the next, each part
// marked "1/2", "2/2", and a line is moved to the next part whole unless it
// is longer than a card itself.
//
// Cards as wide as the page go in rows down the page, one a row unless
// asked for more (a pinned pair side by side), as many rows a page as fit;
// such a card is split across pages only when it is longer than a page. One
// card a row keeps the text of the page in the cards' order for a reader of
// the PDF.

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "design/statblock.h"
#include "print/card_sizes.h"

namespace ferrovane::print {

// Layout units: a tenth of a point (1/720 inch). Fonts are sized in these
// units, so that the layout is the same on every device and resolution.
inline constexpr double kUnitsPerPoint = 10;

// Millimetres in layout units.
constexpr double Millimetres(double mm) {
  return mm / 25.4 * 72 * kUnitsPerPoint;
}

// The smallest text on a card or a table, in points.
inline constexpr double kSmallestPoints = 7;

enum class BoxKind : std::uint8_t {
  Frame,        // a card's border, once for each page or card the card is on
  Caption,      // a word above the card's heading ("Pinned")
  Heading,      // the header line
  Label,        // a main line's label as written ("Damage: ", "ST "), set flush right
  Value,        // a main line's value
  Variant,      // a variant line
  Separator,    // the separator line, drawn as a rule
  Note,         // a note line
  Feature,      // a note line of a feature of the note before ("- ...")
  StoppedMark,  // the words marking a run that stopped
  Message,      // the message of a run that stopped
  Footer,       // the page number
  Continued,    // the heading again, on the second and later parts of a card
  PartMark,     // "1/2": which part of a card longer than one this is
  Summary,      // the change of Weight, Cost and Shots since the pinned card
  QrCode,       // the design's code as a QR code; its text is the code
  CutMark,      // a line in the margin where a cut goes; no text
  TableHead,    // a weapon table's column heading
  TableCell,    // a piece of a cell's text
  TableRule,    // a rule across the table, under its heading
  Footnote,     // a piece of a numbered note under the table
};

inline constexpr std::size_t kBoxKinds = static_cast<std::size_t>(BoxKind::Footnote) + 1;

// The font every box of the kind is drawn in, its size in layout units.
QFont FontOf(BoxKind kind);

// Boxes whose kind has a text, as opposed to frames, rules, marks, codes.
bool HasText(BoxKind kind);

// One thing placed on a page. A line of text wider than its card is
// wrapped: each piece is a box of its own, and the pieces of a line, in
// order, make up its text exactly.
struct Box {
  BoxKind kind = BoxKind::Note;
  QRectF rect;          // in layout units, from the top left corner of the page
  QString text;         // the piece of text drawn; empty for frames
  int card = -1;        // the card's index in the sheet (a table's row); -1 for none
  int line = -1;        // the statblock line the text is part of; -1 for none
  bool marked = false;  // a line that differs from the pinned statblock's
};

struct Page {
  std::vector<Box> boxes;
};

// A card to lay out: the statblock, and what the window or the CLI adds.
struct SheetCard {
  explicit SheetCard(const Statblock& card, QString cardCaption = {})
      : statblock(&card), caption(std::move(cardCaption)) {}

  const Statblock* statblock;
  QString caption;  // above the heading ("Pinned"), if any
  // The name the heading shows where the statblock's is empty (the file's);
  // "Untitled weapon" where this is empty too.
  QString untitled;
  QString code;                     // the design's code, for its QR code; none when empty
  std::vector<std::size_t> marked;  // the lines that differ from a pinned card's
  QString summary;                  // under the lines: the change since the pinned card
};

struct SheetOptions {
  CardSize card = CardSize::Page;
  bool qr = true;  // a QR code on each card that has a code
  int perRow = 1;  // cards as wide as the page side by side (fewer where too narrow)
};

struct Sheet {
  QPageLayout layout;  // the pages' paper and orientation, drawn from the corner
  std::vector<Page> pages;
  QSizeF Paper() const;  // the page whole, in layout units
};

inline constexpr std::string_view kStoppedMark = "Design stopped:";
inline constexpr std::string_view kUntitled = "Untitled weapon";

// The text of the footer of page `page` (from 0) of `pages`.
QString FooterText(int page, int pages);
// The mark of part `part` (from 0) of a card of `parts`.
QString PartText(int part, int parts);
// The heading's text of the card: the header line, with the card's
// untitled name (or "Untitled weapon") where the statblock has no name.
QString HeadingText(const SheetCard& card);

// Portrait pages of the paper, for cards as wide as the page, with margins.
QPageLayout SheetPageLayout(const QPageSize& paper);

// Lays the cards out in their order on pages of the paper. Needs a
// QGuiApplication, for the fonts' metrics.
Sheet LayoutSheet(std::span<const SheetCard> cards, const QPageSize& paper,
                  const SheetOptions& options = {});

}  // namespace ferrovane::print
