#pragma once

// The sheet of statblock cards, laid out as data: every piece of text, rule
// and frame placed on its page, for the painter to draw and for tests to
// measure. A card shows the header as its heading, the main lines as a
// table of label and value with each variant line under its stat, the
// notes as wrapped paragraphs, and where the run stopped, a mark and the
// message. Cards go in rows across the page, one a row unless asked for
// more (a pair side by side), as many rows a page as fit; a card is split
// across pages only when it is longer than a page. One card a row keeps
// the text of the page in the cards' order for a reader of the PDF.

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "design/statblock.h"

namespace ferrovane::print {

// Layout units: a tenth of a point (1/720 inch). Fonts are sized in these
// units, so that the layout is the same on every device and resolution.
inline constexpr double kUnitsPerPoint = 10;

enum class BoxKind : std::uint8_t {
  Frame,        // a card's border, once for each page the card is on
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
};

// The font every box of the kind is drawn in, its size in layout units.
QFont FontOf(BoxKind kind);

// One thing placed on a page. A line of text wider than its card is
// wrapped: each piece is a box of its own, and the pieces of a line, in
// order, make up its text exactly.
struct Box {
  BoxKind kind = BoxKind::Note;
  QRectF rect;    // in layout units, from the top left of the printable area
  QString text;   // the piece of text drawn; empty for frames
  int card = -1;  // the card's index in the sheet; -1 for the footer
  int line = -1;  // the statblock line the text is part of; -1 for none
};

struct Page {
  std::vector<Box> boxes;
};

// A card to lay out: the statblock, and a caption above its heading.
struct SheetCard {
  const Statblock* statblock = nullptr;
  QString caption;
};

struct Sheet {
  QSizeF area;  // each page's printable area, in layout units
  std::vector<Page> pages;
};

inline constexpr std::string_view kStoppedMark = "Design stopped:";

// The text of the footer of page `page` (from 0) of `pages`.
QString FooterText(int page, int pages);

// Lays the cards out in their order, `perRow` side by side (fewer where
// the page is too narrow for them), on pages whose printable area is
// `area`. Needs a QGuiApplication, for the fonts' metrics.
Sheet LayoutSheet(std::span<const SheetCard> cards, QSizeF area, int perRow = 1);

}  // namespace ferrovane::print
