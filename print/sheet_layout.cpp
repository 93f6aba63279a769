/*
 * Turns cards into pages of placed boxes in two steps: text is broken into rows that have a height
 * and x positions but no page, then the rows get a page and a y. LayoutSheet settles the column
 * count and card width and passes the cards, a row of them at a time, to SheetBuilder::AddCardRow.
 * That has a CardBuilder make the rows of a card and PlaceCard put them on pages, starting from a
 * cursor the cards of a row share. Finish has to come last, since footers need the page count and
 * the sheet is moved out.
 */
#include "print/sheet_layout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ferrovane::print {

namespace {

constexpr double Points(double points) {
  return points * kUnitsPerPoint;
}

// The sheet's measures.
// The narrowest card: fewer cards go side by side than asked where more
// would be narrower.
constexpr double kMinCardWidth = Points(150);
constexpr double kCardGap = Points(10);
constexpr double kPadding = Points(6);
constexpr double kHeadingGap = Points(3);
constexpr double kSeparatorHeight = Points(6);
constexpr double kFeatureIndent = Points(10);
constexpr double kFooterHeight = Points(16);

struct FontSpec {
  BoxKind kind;
  double points;
  QFont::Weight weight;
  bool italic;
};

// Indexed by BoxKind, so the entries must stand in the order of the enum, with Footer last; the
// assertions below stop the build where the order differs.
constexpr FontSpec kFonts[] = {
    {BoxKind::Frame, 8, QFont::Normal, false},     {BoxKind::Caption, 7, QFont::Normal, true},
    {BoxKind::Heading, 10, QFont::Bold, false},    {BoxKind::Label, 8, QFont::Bold, false},
    {BoxKind::Value, 8, QFont::Normal, false},     {BoxKind::Variant, 7.5, QFont::Normal, false},
    {BoxKind::Separator, 6, QFont::Normal, false}, {BoxKind::Note, 7.5, QFont::Normal, false},
    {BoxKind::Feature, 7.5, QFont::Normal, false}, {BoxKind::StoppedMark, 8, QFont::Bold, false},
    {BoxKind::Message, 8, QFont::Normal, false},   {BoxKind::Footer, 7.5, QFont::Normal, false},
};

static_assert(std::size(kFonts) == static_cast<std::size_t>(BoxKind::Footer) + 1);
static_assert([] {
  for (std::size_t i = 0; i < std::size(kFonts); ++i) {
    if (kFonts[i].kind != static_cast<BoxKind>(i)) return false;
  }
  return true;
}());

// The fonts of the box kinds with their metrics, made once for a layout.
class Fonts {
 public:
  Fonts() {
    for (std::size_t i = 0; i < std::size(kFonts); ++i) {
      fonts_.push_back(FontOf(static_cast<BoxKind>(i)));
      metrics_.emplace_back(fonts_.back());
    }
  }
  const QFont& Font(BoxKind kind) const { return fonts_[static_cast<std::size_t>(kind)]; }
  const QFontMetricsF& Metrics(BoxKind kind) const {
    return metrics_[static_cast<std::size_t>(kind)];
  }
  double LineHeight(BoxKind kind) const { return Metrics(kind).lineSpacing(); }

 private:
  std::vector<QFont> fonts_;
  std::vector<QFontMetricsF> metrics_;
};

// A card's content is a column of rows, each as high as a line of its
// text; a card split across pages is split between rows. A row's boxes are
// placed from the row's top, x from the card's left edge.
struct Row {
  double height = 0;
  std::vector<Box> boxes;
};

struct Column {
  double x = 0;
  double width = 0;
};

// The text broken into the pieces that fit the width, at the blanks where
// it can be, anywhere where a word is wider than the width. An empty text
// is one empty piece.
std::vector<QString> Wrap(const QString& text, BoxKind kind, double width, const Fonts& fonts) {
  if (fonts.Metrics(kind).horizontalAdvance(text) <= width) return {text};
  QTextLayout layout(text, fonts.Font(kind));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<QString> pieces;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // Cut from the text by position, blanks at the break included, so that the pieces joined give
    // the text back.
    pieces.push_back(text.mid(line.textStart(), line.textLength()));
  }
  layout.endLayout();
  // AddMain and the heading count on at least one row from a text, so the result is never empty.
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

class CardBuilder {
 public:
  CardBuilder(int card, double width, const Fonts& fonts)
      : card_(card), width_(width), fonts_(fonts) {}

  std::vector<Row> Build(const SheetCard& sheetCard) {
    const Statblock& statblock = *sheetCard.statblock;
    const StatblockLines& lines = statblock.lines;
    const Column full{kPadding, width_ - 2 * kPadding};
    if (!sheetCard.caption.isEmpty()) AddText(BoxKind::Caption, sheetCard.caption, full, -1);
    // Taken over the whole card before the main lines are laid out, so that their values start at
    // the same x.
    const double labelWidth = LabelWidth(lines);
    const double space = fonts_.Metrics(BoxKind::Value).horizontalAdvance(QLatin1Char(' '));
    const Column label{full.x, labelWidth};
    const Column value{full.x + labelWidth + space, full.width - labelWidth - space};
    const Column feature{full.x + kFeatureIndent, full.width - kFeatureIndent};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int line = static_cast<int>(i);
      const LineParts parts = lines.Parts(i);
      const QString text = QString::fromUtf8(lines[i]);
      switch (parts.kind) {
        case LineKind::Header:
          AddText(BoxKind::Heading, text, full, line);
          // A wrapped heading has several rows; the gap goes under the last alone. AddText adds at
          // least one row, so back() is valid.
          rows_.back().height += kHeadingGap;
          break;
        case LineKind::Main:
          AddMain(lines[i], parts, label, value, line);
          break;
        case LineKind::Variant:
          AddText(BoxKind::Variant, text, value, line);
          break;
        case LineKind::Separator:
          rows_.push_back({kSeparatorHeight,
                           {{BoxKind::Separator,
                             {full.x, 0, full.width, kSeparatorHeight},
                             text,
                             card_,
                             line}}});
          break;
        case LineKind::Note:
          if (text.startsWith(QLatin1String("- "))) {
            AddText(BoxKind::Feature, text, feature, line);
          } else {
            AddText(BoxKind::Note, text, full, line);
          }
          break;
      }
    }
    if (statblock.error) {
      AddText(BoxKind::StoppedMark, QString::fromUtf8(kStoppedMark.data(), kStoppedMark.size()),
              full, -1);
      AddText(BoxKind::Message, QString::fromUtf8(*statblock.error), full, -1);
    }
    return std::move(rows_);
  }

 private:
  // The widest label of the card's main lines, without the blank it ends
  // in, in the label's font.
  double LabelWidth(const StatblockLines& lines) const {
    const QFontMetricsF& metrics = fonts_.Metrics(BoxKind::Label);
    double width = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines.Kind(i) != LineKind::Main) continue;
      const std::string_view line = lines[i];
      // The prefix is what is left once the value is cut off the line's end: "Damage: 2d" with the
      // value "2d" leaves "Damage: ", measured as "Damage:".
      const QString prefix =
          QString::fromUtf8(line.substr(0, line.size() - lines.Parts(i).value.size()));
      width = std::max(width, metrics.horizontalAdvance(prefix.trimmed()));
    }
    return width;
  }

  // The label, flush against its value, in the first row beside the value's
  // first piece.
  void AddMain(std::string_view line, const LineParts& parts, const Column& label,
               const Column& value, int index) {
    const std::string_view prefix = line.substr(0, line.size() - parts.value.size());
    const std::size_t first = rows_.size();
    AddText(BoxKind::Value, QString::fromUtf8(parts.value), value, index);
    // The reference is taken after AddText, whose push_back can move the rows in memory.
    Row& row = rows_[first];
    const double height = fonts_.LineHeight(BoxKind::Label);
    row.boxes.insert(row.boxes.begin(), {BoxKind::Label,
                                         {label.x, 0, label.width, height},
                                         QString::fromUtf8(prefix),
                                         card_,
                                         index});
    // The label's bold font may have a taller line than the value's.
    row.height = std::max(row.height, height);
  }

  void AddText(BoxKind kind, const QString& text, const Column& column, int line) {
    const double height = fonts_.LineHeight(kind);
    for (QString& piece : Wrap(text, kind, column.width, fonts_)) {
      rows_.push_back(
          {height, {{kind, {column.x, 0, column.width, height}, std::move(piece), card_, line}}});
    }
  }

  int card_;
  double width_;
  const Fonts& fonts_;
  std::vector<Row> rows_;
};

// Counts the padding above and below the rows as PlaceCard does; the two must agree, or a card
// judged to fit could still be split.
double CardHeight(const std::vector<Row>& rows) {
  double height = 2 * kPadding;
  for (const Row& row : rows) height += row.height;
  return height;
}

// Where the next thing goes: a page and a height on it.
struct Cursor {
  int page = 0;
  double y = 0;
  // Compares the page first, then y, so page 1 at 400 is further on than page 0 at 7000.
  friend auto operator<=>(const Cursor&, const Cursor&) = default;
};

class SheetBuilder {
 public:
  explicit SheetBuilder(QSizeF area) : sheet_{area, {}}, bottom_(area.height() - kFooterHeight) {}

  void AddCardRow(std::span<const SheetCard> cards, int firstIndex, double cardWidth) {
    std::vector<std::vector<Row>> contents;
    double height = 0;
    for (std::size_t k = 0; k < cards.size(); ++k) {
      contents.push_back(
          CardBuilder(firstIndex + static_cast<int>(k), cardWidth, fonts_).Build(cards[k]));
      height = std::max(height, CardHeight(contents.back()));
    }
    // A row of cards that does not fit in what is left moves to a new page as a whole. At the top
    // of a page a move would gain nothing, so a taller row starts there and PlaceCard splits it.
    if (cursor_.y > 0 && cursor_.y + height > bottom_) cursor_ = {cursor_.page + 1, 0};
    Cursor end = cursor_;
    for (std::size_t k = 0; k < contents.size(); ++k) {
      const double x = static_cast<double>(k) * (cardWidth + kCardGap);
      // The cards start at the same cursor_, unchanged until the loop ends; the one that reaches
      // furthest decides where the next row goes.
      end = std::max(end, PlaceCard(contents[k], firstIndex + static_cast<int>(k), x, cardWidth));
    }
    cursor_ = {end.page, end.y + kCardGap};
  }

  Sheet Finish() {
    // A sheet without cards still has one page, with its footer.
    if (sheet_.pages.empty()) sheet_.pages.emplace_back();
    const int pages = static_cast<int>(sheet_.pages.size());
    for (int i = 0; i < pages; ++i) {
      sheet_.pages[static_cast<std::size_t>(i)].boxes.push_back(
          {BoxKind::Footer,
           {0, sheet_.area.height() - kFooterHeight, sheet_.area.width(), kFooterHeight},
           FooterText(i, pages),
           -1,
           -1});
    }
    return std::move(sheet_);
  }

 private:
  Page& PageAt(int page) {
    // Growing the list can move the pages, so a reference from here holds only until a later page
    // is added.
    if (static_cast<int>(sheet_.pages.size()) <= page) {
      sheet_.pages.resize(static_cast<std::size_t>(page) + 1);
    }
    return sheet_.pages[static_cast<std::size_t>(page)];
  }

  // The card from the cursor down, its rows going on to the next page
  // where they reach the footer; a frame around each page's part. Returns
  // where the card ends.
  Cursor PlaceCard(std::vector<Row>& rows, int card, double x, double width) {
    Cursor at = cursor_;
    double top = at.y;
    double y = top + kPadding;
    // Closes the card's part on the current page. It reads at, top and y as they stand when
    // called, so it has to run before they are reset for the next page.
    const auto frame = [&] {
      PageAt(at.page).boxes.push_back(
          {BoxKind::Frame, {x, top, width, y + kPadding - top}, {}, card, -1});
    };
    for (Row& row : rows) {
      // The padding below the row counts, as the frame needs it: with bottom_ at 7580, a row 100
      // high at y 7430 would bring the frame to 7590 and goes to the next page. The second
      // condition keeps the first row of a part where it is even if it is taller than the page,
      // which avoids an empty frame.
      if (y + row.height + kPadding > bottom_ && y > top + kPadding) {
        frame();
        at = {at.page + 1, 0};
        top = 0;
        y = kPadding;
      }
      Page& page = PageAt(at.page);
      for (Box& box : row.boxes) {
        box.rect.translate(x, y);
        page.boxes.push_back(std::move(box));
      }
      y += row.height;
    }
    frame();
    return {at.page, y + kPadding};
  }

  Fonts fonts_;
  Sheet sheet_;
  double bottom_;
  Cursor cursor_;
};

}  // namespace

QFont FontOf(BoxKind kind) {
  const FontSpec& spec = kFonts[static_cast<std::size_t>(kind)];
  QFont font;
  font.setFamilies(
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  // Set in pixels, with one pixel standing for a layout unit, so that the resolution of a screen
  // or printer does not enter into it: 7.5 points become 75.
  font.setPixelSize(static_cast<int>(std::lround(Points(spec.points))));
  font.setWeight(spec.weight);
  font.setItalic(spec.italic);
  // Hinting can change glyph advances with the resolution, and the widths measured here must hold
  // when the text is drawn scaled.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QString FooterText(int page, int pages) {
  return QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages);
}

Sheet LayoutSheet(std::span<const SheetCard> cards, QSizeF area, int perRow) {
  // n cards need n widths and n - 1 gaps, so one gap is added to the area before dividing: for
  // 5270 units, (5270 + 100) / (1500 + 100) gives 3.
  const int fit = static_cast<int>((area.width() + kCardGap) / (kMinCardWidth + kCardGap));
  // With 3 fitting, a perRow of 4 gives 3 columns and a perRow of 2 gives 2. An area narrower than
  // one card, or a perRow below 1, still gives one column.
  const int columns = std::clamp(fit, 1, std::max(1, perRow));
  const double cardWidth = (area.width() - (columns - 1) * kCardGap) / columns;
  SheetBuilder sheet(area);
  for (std::size_t first = 0; first < cards.size(); first += static_cast<std::size_t>(columns)) {
    // The last row may be short, 5 cards in twos going 2, 2, 1; its cards keep the common width.
    const std::size_t count = std::min(cards.size() - first, static_cast<std::size_t>(columns));
    sheet.AddCardRow(cards.subspan(first, count), static_cast<int>(first), cardWidth);
  }
  return sheet.Finish();
}

}  // namespace ferrovane::print
