#include "print/sheet_layout.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "design/run_design.h"
#include "print/layout_text.h"
#include "print/qr_code.h"

namespace ferrovane::print {

namespace {

// The sheet's measures.
// The narrowest card as wide as the page: fewer cards go side by side than
// asked where more would be narrower.
constexpr double kMinCardWidth = Points(150);
constexpr double kCardGap = Points(10);
constexpr double kPadding = Points(4);
constexpr double kHeadingGap = Points(2);
constexpr double kSeparatorHeight = Points(4);
constexpr double kFeatureIndent = Points(10);
constexpr double kFooterHeight = Points(16);
constexpr double kColumnGap = Points(8);
constexpr double kQrGap = Points(4);
// A QR code's module, at the least: what a phone and a 300 dpi scan read.
constexpr double kQrModule = Millimetres(0.25);
// The margins of pages of cards as wide as the page.
constexpr double kPageMargin = 12;  // millimetres
// The margins of a grid of cards at the least, room for the cut marks.
constexpr double kGridMargin = 6;  // millimetres
// A cut mark starts this far from the grid's edge and is at most this long.
constexpr double kCutMarkGap = Millimetres(1.5);
constexpr double kCutMarkLength = Millimetres(5);

// A card's content is a column of rows, each as high as a line of its
// text; a card split across pages or cards is split between rows. A row's
// boxes are placed from the row's top, x from the card's left edge. The
// rows of one statblock line go to the next page or card together where
// they fit on one.
struct Row {
  double height = 0;
  std::vector<Box> boxes;
  int line = -1;
};

struct Column {
  double x = 0;
  double width = 0;
};

// The QR code's side for the code on a card of the size; none without a
// code or where the code is too long for a symbol.
std::optional<double> QrSide(const QString& code, const CardSizeRow& size) {
  if (code.isEmpty()) return std::nullopt;
  const std::optional<QrSymbol> symbol = EncodeQr(code.toUtf8());
  if (!symbol) return std::nullopt;
  return std::max(Millimetres(size.qr), (symbol->size + 2 * kQrQuietModules) * kQrModule);
}

// A note line of a feature ("- Cable connection") stands indented, one
// step more for each blank before its dash, as the statblock nests it (" -
// Complexity 5" under "- Integral tiny computer"); none for another note.
std::optional<Column> FeatureColumn(const QString& text, const Column& full) {
  qsizetype blanks = 0;
  while (blanks < text.size() && text[blanks] == u' ') ++blanks;
  if (!QStringView(text).mid(blanks).startsWith(QLatin1String("- "))) return std::nullopt;
  const double indent = std::min(kFeatureIndent * static_cast<double>(blanks + 1), full.width / 2);
  return Column{full.x + indent, full.width - indent};
}

class CardBuilder {
 public:
  CardBuilder(int card, double width, bool twoColumns, const Fonts& fonts)
      : card_(card), width_(width), twoColumns_(twoColumns), fonts_(fonts) {}

  std::vector<Row> Build(const SheetCard& sheetCard, std::optional<double> qrSide) {
    marked_ = &sheetCard.marked;
    const Statblock& statblock = *sheetCard.statblock;
    const StatblockLines& lines = statblock.lines;
    const Column full{kPadding, width_ - 2 * kPadding};
    if (!sheetCard.caption.isEmpty()) AddText(BoxKind::Caption, sheetCard.caption, full, -1);
    if (qrSide) AddQr(sheetCard.code, *qrSide, full);
    const double labelWidth = LabelWidth(lines);
    const double space = fonts_.Metrics(BoxKind::Value).horizontalAdvance(QLatin1Char(' '));
    const Column label{full.x, labelWidth};
    const Column value{full.x + labelWidth + space, full.width - labelWidth - space};
    const double half = (full.width - kColumnGap) / 2;
    const Column halfValue{value.x, half - labelWidth - space};
    const Column feature = *FeatureColumn(QStringLiteral("- "), full);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int line = static_cast<int>(i);
      const LineParts parts = lines.Parts(i);
      const QString text = QString::fromUtf8(lines[i]);
      switch (parts.kind) {
        case LineKind::Header:
          AddText(BoxKind::Heading, HeadingText(sheetCard), full, line);
          rows_.back().height += kHeadingGap;
          break;
        case LineKind::Main:
          if (Threes(lines, i, full)) {
            AddThree(lines, i, full);
            i += 2;
          } else if (Pairs(lines, i, halfValue)) {
            AddPair(lines, i, label, halfValue, half + kColumnGap);
            ++i;
          } else {
            AddMain(lines[i], parts, label, value, line);
          }
          break;
        case LineKind::Variant:
          AddText(BoxKind::Variant, text, twoColumns_ ? feature : value, line);
          break;
        case LineKind::Separator:
          rows_.push_back(
              {kSeparatorHeight,
               {{BoxKind::Separator, {full.x, 0, full.width, kSeparatorHeight}, text, card_, line}},
               line});
          break;
        case LineKind::Note:
          if (twoColumns_) {
            AddFlowing(text, full, line);
          } else if (const std::optional<Column> nested = FeatureColumn(text, full)) {
            AddText(BoxKind::Feature, text, *nested, line);
          } else {
            AddText(BoxKind::Note, text, full, line);
          }
          break;
      }
    }
    // The card is at least as long as its code.
    if (qrSide && RowsSinceQr() < *qrSide) rows_.push_back({*qrSide - RowsSinceQr(), {}, -1});
    if (statblock.error) {
      AddText(BoxKind::StoppedMark, QString::fromUtf8(kStoppedMark.data(), kStoppedMark.size()),
              full, -1);
      AddText(BoxKind::Message, QString::fromUtf8(*statblock.error), full, -1);
      // The edit it stopped at, named as the window's error box names it.
      if (statblock.errorControl) {
        AddText(BoxKind::Message, QString::fromStdString(StoppedAtText(*statblock.errorControl)),
                full, -1);
      }
    }
    if (!sheetCard.summary.isEmpty()) AddText(BoxKind::Summary, sheetCard.summary, full, -1);
    return std::move(rows_);
  }

 private:
  // The QR code in the top right corner, in a row of its own with no
  // height: the rows beside it (the heading, the first stats) are narrower
  // down to its bottom.
  void AddQr(const QString& code, double side, const Column& full) {
    qrTop_ = rows_.size();
    qrSide_ = side;
    qrLeft_ = full.x + full.width - side;
    rows_.push_back({0, {{BoxKind::QrCode, {*qrLeft_, 0, side, side}, code, card_, -1}}, -1});
  }

  // The height of the rows from the QR code's down to the last.
  double RowsSinceQr() const {
    double height = 0;
    for (std::size_t i = qrTop_; qrLeft_ && i < rows_.size(); ++i) height += rows_[i].height;
    return height;
  }

  bool BesideQr(double top) const { return qrLeft_ && top < qrSide_; }

  // The column of a row whose top is `top` below the QR code's: clear of
  // the code where the row is beside it.
  Column Beside(const Column& column, double top) const {
    if (!BesideQr(top)) return column;
    return {column.x, std::min(column.width, *qrLeft_ - kQrGap - column.x)};
  }

  bool Marked(int line) const {
    return line >= 0 &&
           std::ranges::find(*marked_, static_cast<std::size_t>(line)) != marked_->end();
  }

  // The widest label of the card's main lines, without the blank it ends
  // in, in the label's font.
  double LabelWidth(const StatblockLines& lines) const {
    const QFontMetricsF& metrics = fonts_.Metrics(BoxKind::Label);
    double width = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines.Kind(i) != LineKind::Main) continue;
      width = std::max(width, metrics.horizontalAdvance(Prefix(lines, i).trimmed()));
    }
    return width;
  }

  static QString Prefix(const StatblockLines& lines, std::size_t i) {
    const std::string_view line = lines[i];
    return QString::fromUtf8(line.substr(0, line.size() - lines.Parts(i).value.size()));
  }

  // A main line without variants whose value fits half the card, followed
  // by another such: the two share a row, where the card has two columns.
  // A main line without variants whose value is at most `width` wide.
  bool Single(const StatblockLines& lines, std::size_t k, double width) const {
    return k < lines.size() && lines.Kind(k) == LineKind::Main &&
           (k + 1 >= lines.size() || lines.Kind(k + 1) != LineKind::Variant) &&
           ValueWidth(lines, k) <= width;
  }

  double ValueWidth(const StatblockLines& lines, std::size_t k) const {
    return fonts_.Metrics(BoxKind::Value)
        .horizontalAdvance(QString::fromUtf8(lines.Parts(k).value));
  }
  // The line's label as drawn, without its blank, and the blank after it.
  double OwnLabelWidth(const StatblockLines& lines, std::size_t k) const {
    return fonts_.Metrics(BoxKind::Label).horizontalAdvance(Prefix(lines, k).trimmed());
  }
  double Space() const {
    return fonts_.Metrics(BoxKind::Value).horizontalAdvance(QLatin1Char(' '));
  }

  bool Pairs(const StatblockLines& lines, std::size_t i, const Column& halfValue) const {
    return twoColumns_ && !BesideQr(RowsSinceQr()) && halfValue.width > 0 &&
           Single(lines, i, halfValue.width) && Single(lines, i + 1, halfValue.width);
  }

  // Three short stats ("Bulk -1", "Rcl 1", "Malf 18") share a row where
  // each fits a third of the card with its own label.
  double Third(const Column& full) const { return (full.width - 2 * kColumnGap) / 3; }

  bool Threes(const StatblockLines& lines, std::size_t i, const Column& full) const {
    if (!twoColumns_ || BesideQr(RowsSinceQr())) return false;
    for (std::size_t k = i; k < i + 3; ++k) {
      if (!Single(lines, k, Third(full)) ||
          OwnLabelWidth(lines, k) + Space() + ValueWidth(lines, k) > Third(full)) {
        return false;
      }
    }
    return true;
  }

  void AddThree(const StatblockLines& lines, std::size_t i, const Column& full) {
    const double height = fonts_.LineHeight(BoxKind::Label);
    Row row{height, {}, static_cast<int>(i)};
    for (std::size_t k = 0; k < 3; ++k) {
      const int line = static_cast<int>(i + k);
      const double x = full.x + static_cast<double>(k) * (Third(full) + kColumnGap);
      const double label = OwnLabelWidth(lines, i + k);
      row.boxes.push_back(
          {BoxKind::Label, {x, 0, label, height}, Prefix(lines, i + k), card_, line, Marked(line)});
      row.boxes.push_back({BoxKind::Value,
                           {x + label + Space(), 0, Third(full) - label - Space(), height},
                           QString::fromUtf8(lines.Parts(i + k).value),
                           card_,
                           line,
                           Marked(line)});
    }
    rows_.push_back(std::move(row));
  }

  void AddPair(const StatblockLines& lines, std::size_t i, const Column& label,
               const Column& halfValue, double shift) {
    const double height = fonts_.LineHeight(BoxKind::Label);
    Row row{height, {}, static_cast<int>(i)};
    for (std::size_t k = 0; k < 2; ++k) {
      const int line = static_cast<int>(i + k);
      const double dx = k == 0 ? 0 : shift;
      row.boxes.push_back({BoxKind::Label,
                           {label.x + dx, 0, label.width, height},
                           Prefix(lines, i + k),
                           card_,
                           line,
                           Marked(line)});
      row.boxes.push_back({BoxKind::Value,
                           {halfValue.x + dx, 0, halfValue.width, height},
                           QString::fromUtf8(lines.Parts(i + k).value),
                           card_,
                           line,
                           Marked(line)});
    }
    rows_.push_back(std::move(row));
  }

  // The label, flush against its value, in the first row beside the value's
  // first piece.
  void AddMain(std::string_view line, const LineParts& parts, const Column& label,
               const Column& value, int index) {
    const std::string_view prefix = line.substr(0, line.size() - parts.value.size());
    const std::size_t first = rows_.size();
    AddText(BoxKind::Value, QString::fromUtf8(parts.value), value, index);
    Row& row = rows_[first];
    const double height = fonts_.LineHeight(BoxKind::Label);
    row.boxes.insert(row.boxes.begin(), {BoxKind::Label,
                                         {label.x, 0, label.width, height},
                                         QString::fromUtf8(prefix),
                                         card_,
                                         index,
                                         Marked(index)});
    row.height = std::max(row.height, height);
  }

  // The text's pieces, a row each; beside the QR code in narrower pieces.
  void AddText(BoxKind kind, const QString& text, const Column& column, int line) {
    flowing_ = false;
    const double height = fonts_.LineHeight(kind);
    QString rest = text;
    do {
      const Column at = Beside(column, RowsSinceQr());
      std::vector<QString> pieces = Wrap(rest, kind, at.width, fonts_);
      const std::size_t take = at.width == column.width ? pieces.size() : 1;
      for (std::size_t i = 0; i < take; ++i) {
        rest.remove(0, pieces[i].size());
        rows_.push_back(
            {height,
             {{kind, {at.x, 0, at.width, height}, std::move(pieces[i]), card_, line, Marked(line)}},
             line});
      }
    } while (!rest.isEmpty());
  }

  // A card of a size runs its notes on as one paragraph, as a rulebook's
  // entry does: a note's features after it, each note after the one before
  // with a bullet between them; a line breaks at its blanks, a word wider
  // than the card anywhere.
  void AddFlowing(const QString& text, const Column& column, int line) {
    const QFontMetricsF& metrics = fonts_.Metrics(BoxKind::Note);
    const bool feature =
        text.startsWith(QLatin1String("- ")) || text.startsWith(QLatin1String(" - "));
    if (flowing_) flowX_ += metrics.horizontalAdvance(QLatin1Char(' '));
    if (flowing_ && !feature) Flow(QStringLiteral("• "), column, -1, metrics);
    for (const QString& word : Words(text)) {
      if (metrics.horizontalAdvance(word.trimmed()) <= column.width) {
        Flow(word, column, line, metrics);
        continue;
      }
      for (const QString& piece : Wrap(word, BoxKind::Note, column.width, fonts_)) {
        Flow(piece, column, line, metrics);
      }
    }
  }

  // The word (with the blanks after it) at the end of the paragraph's last
  // row, or at the start of a new one where it does not fit; beside a word
  // of its line, one box with it.
  void Flow(const QString& word, const Column& column, int line, const QFontMetricsF& metrics) {
    const double height = fonts_.LineHeight(BoxKind::Note);
    const double width = metrics.horizontalAdvance(word);
    const double room = Beside(column, RowsSinceQr() - (flowing_ ? rows_.back().height : 0)).width;
    if (!flowing_ || flowX_ + metrics.horizontalAdvance(word.trimmed()) > room) {
      rows_.push_back({height, {}, -1});
      flowing_ = true;
      flowX_ = 0;
    }
    std::vector<Box>& boxes = rows_.back().boxes;
    if (!boxes.empty() && boxes.back().line == line && line >= 0) {
      boxes.back().text += word;
      boxes.back().rect.setWidth(boxes.back().rect.width() + width);
    } else {
      boxes.push_back(
          {BoxKind::Note, {column.x + flowX_, 0, width, height}, word, card_, line, Marked(line)});
    }
    flowX_ += width;
  }

  // The text's words, each with the blanks after it; blanks before the
  // first word go with it.
  static std::vector<QString> Words(const QString& text) {
    std::vector<QString> words;
    qsizetype start = 0;
    bool letters = false;  // since start
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i].isSpace()) continue;
      if (letters && text[i - 1].isSpace()) {
        words.push_back(text.mid(start, i - start));
        start = i;
      }
      letters = true;
    }
    words.push_back(text.mid(start));
    return words;
  }

  int card_;
  double width_;
  bool twoColumns_;
  bool flowing_ = false;
  double flowX_ = 0;
  const Fonts& fonts_;
  const std::vector<std::size_t>* marked_ = nullptr;
  std::optional<double> qrLeft_;
  double qrSide_ = 0;
  std::size_t qrTop_ = 0;
  std::vector<Row> rows_;
};

double RowsHeight(std::span<const Row> rows) {
  double height = 0;
  for (const Row& row : rows) height += row.height;
  return height;
}

// The rows of one line from `first`: the line's rows, or the one row.
std::size_t GroupEnd(const std::vector<Row>& rows, std::size_t first) {
  std::size_t end = first + 1;
  while (rows[first].line >= 0 && end < rows.size() && rows[end].line == rows[first].line) ++end;
  return end;
}

void Translate(std::vector<Box>& boxes, double x, double y, std::vector<Box>& to) {
  for (Box& box : boxes) {
    box.rect.translate(x, y);
    to.push_back(std::move(box));
  }
}

// Where the next thing goes: a page and a height on it.
struct Cursor {
  int page = 0;
  double y = 0;
  // Compares the page first, then y, so page 1 at 400 is further on than page 0 at 7000.
  friend auto operator<=>(const Cursor&, const Cursor&) = default;
};

// Cards as wide as the page, in rows down the printable area.
class PageFlow {
 public:
  PageFlow(const QPageSize& paper, const SheetOptions& options)
      : options_(options), layout_(SheetPageLayout(paper)) {
    layout_.setMode(QPageLayout::FullPageMode);
    const QRectF paint = SheetPageLayout(paper).paintRect(QPageLayout::Point);
    area_ = QRectF(paint.topLeft() * kUnitsPerPoint, paint.size() * kUnitsPerPoint);
    bottom_ = area_.height() - kFooterHeight;
  }

  Sheet Lay(std::span<const SheetCard> cards) {
    const int fit = static_cast<int>((area_.width() + kCardGap) / (kMinCardWidth + kCardGap));
    const int columns = std::clamp(fit, 1, std::max(1, options_.perRow));
    const double cardWidth = (area_.width() - (columns - 1) * kCardGap) / columns;
    for (std::size_t first = 0; first < cards.size(); first += static_cast<std::size_t>(columns)) {
      const std::size_t count = std::min(cards.size() - first, static_cast<std::size_t>(columns));
      AddCardRow(cards.subspan(first, count), static_cast<int>(first), cardWidth);
    }
    return Finish();
  }

 private:
  void AddCardRow(std::span<const SheetCard> cards, int firstIndex, double cardWidth) {
    std::vector<std::vector<Row>> contents;
    double height = 0;
    const CardSizeRow& size = CardSizeOf(CardSize::Page);
    for (std::size_t k = 0; k < cards.size(); ++k) {
      const std::optional<double> qr = options_.qr ? QrSide(cards[k].code, size) : std::nullopt;
      contents.push_back(CardBuilder(firstIndex + static_cast<int>(k), cardWidth, false, fonts_)
                             .Build(cards[k], qr));
      height = std::max(height, RowsHeight(contents.back()) + 2 * kPadding);
    }
    if (cursor_.y > 0 && cursor_.y + height > bottom_) cursor_ = {cursor_.page + 1, 0};
    Cursor end = cursor_;
    for (std::size_t k = 0; k < contents.size(); ++k) {
      const double x = static_cast<double>(k) * (cardWidth + kCardGap);
      end = std::max(end, PlaceCard(contents[k], firstIndex + static_cast<int>(k), x, cardWidth));
    }
    cursor_ = {end.page, end.y + kCardGap};
  }

  Sheet Finish() {
    if (pages_.empty()) pages_.emplace_back();
    const int pages = static_cast<int>(pages_.size());
    for (int i = 0; i < pages; ++i) {
      std::vector<Box>& boxes = pages_[static_cast<std::size_t>(i)].boxes;
      boxes.push_back({BoxKind::Footer,
                       {0, area_.height() - kFooterHeight, area_.width(), kFooterHeight},
                       FooterText(i, pages),
                       -1,
                       -1});
      for (Box& box : boxes) box.rect.translate(area_.topLeft());
    }
    return {layout_, std::move(pages_)};
  }

  Page& PageAt(int page) {
    if (static_cast<int>(pages_.size()) <= page) {
      pages_.resize(static_cast<std::size_t>(page) + 1);
    }
    return pages_[static_cast<std::size_t>(page)];
  }

  // The card from the cursor down, its rows going on to the next page
  // where they reach the footer; a frame around each page's part. Returns
  // where the card ends.
  Cursor PlaceCard(std::vector<Row>& rows, int card, double x, double width) {
    Cursor at = cursor_;
    double top = at.y;
    double y = top + kPadding;
    const auto frame = [&] {
      PageAt(at.page).boxes.push_back(
          {BoxKind::Frame, {x, top, width, y + kPadding - top}, {}, card, -1});
    };
    for (Row& row : rows) {
      if (y + row.height + kPadding > bottom_ && y > top + kPadding) {
        frame();
        at = {at.page + 1, 0};
        top = 0;
        y = kPadding;
      }
      Translate(row.boxes, x, y, PageAt(at.page).boxes);
      y += row.height;
    }
    frame();
    return {at.page, y + kPadding};
  }

  SheetOptions options_;
  QPageLayout layout_;
  QRectF area_;
  double bottom_;
  Fonts fonts_;
  std::vector<Page> pages_;
  Cursor cursor_;
};

// How cards of a size stand on a page: its orientation, the grid's columns
// and rows, its top left corner.
struct Grid {
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  int columns = 0;
  int rows = 0;
  QSizeF page;  // in layout units
  QSizeF card;
  QPointF origin;

  int Cells() const { return columns * rows; }
  QRectF Cell(int cell) const {
    return {origin.x() + (cell % columns) * card.width(),
            origin.y() + (cell / columns) * card.height(), card.width(), card.height()};
  }
  QRectF Bounds() const { return {origin, QSizeF(columns * card.width(), rows * card.height())}; }
};

Grid GridOn(const QPageSize& paper, QPageLayout::Orientation orientation, const CardSizeRow& size) {
  QSizeF page = paper.size(QPageSize::Point) * kUnitsPerPoint;
  if (orientation == QPageLayout::Landscape) page.transpose();
  const QSizeF card(Millimetres(size.width), Millimetres(size.height));
  const double margin = Millimetres(kGridMargin);
  Grid grid{orientation,
            std::max(0, static_cast<int>((page.width() - 2 * margin) / card.width())),
            std::max(0, static_cast<int>((page.height() - 2 * margin) / card.height())),
            page,
            card,
            {}};
  grid.columns = std::max(grid.columns, 1);
  grid.rows = std::max(grid.rows, 1);
  grid.origin = {(page.width() - grid.columns * card.width()) / 2,
                 (page.height() - grid.rows * card.height()) / 2};
  return grid;
}

// Upright or across, whichever holds more cards; upright when they hold
// as many.
Grid BestGrid(const QPageSize& paper, const CardSizeRow& size) {
  const Grid upright = GridOn(paper, QPageLayout::Portrait, size);
  const Grid across = GridOn(paper, QPageLayout::Landscape, size);
  return across.Cells() > upright.Cells() ? across : upright;
}

// Cards of a size, in a grid on each page, cut marks around it.
class CardGrid {
 public:
  CardGrid(const QPageSize& paper, const SheetOptions& options)
      : options_(options), size_(CardSizeOf(options.card)), grid_(BestGrid(paper, size_)) {
    const QRectF bounds = grid_.Bounds();
    const QMarginsF margins(bounds.left(), bounds.top(), grid_.page.width() - bounds.right(),
                            grid_.page.height() - bounds.bottom());
    layout_ = QPageLayout(paper, grid_.orientation, margins / kUnitsPerPoint, QPageLayout::Point);
    layout_.setMode(QPageLayout::FullPageMode);
  }

  Sheet Lay(std::span<const SheetCard> cards) {
    for (std::size_t k = 0; k < cards.size(); ++k) AddCard(cards[k], static_cast<int>(k));
    const int pages = std::max(1, (cell_ + grid_.Cells() - 1) / grid_.Cells());
    std::vector<Page> out(static_cast<std::size_t>(pages));
    for (int cell = 0; cell < cell_; ++cell) {
      std::vector<Box>& boxes = out[static_cast<std::size_t>(cell / grid_.Cells())].boxes;
      std::ranges::move(placed_[static_cast<std::size_t>(cell)], std::back_inserter(boxes));
    }
    for (int i = 0; i < pages; ++i) Decorate(out[static_cast<std::size_t>(i)], i, pages);
    return {layout_, std::move(out)};
  }

 private:
  void AddCard(const SheetCard& card, int index) {
    const double width = grid_.card.width();
    const std::optional<double> qr = options_.qr ? QrSide(card.code, size_) : std::nullopt;
    std::vector<Row> rows = CardBuilder(index, width, true, fonts_).Build(card, qr);
    const double inner = grid_.card.height() - 2 * kPadding;
    std::vector<std::vector<Row>> parts = Split(rows, inner, HeadingText(card), index);
    if (parts.size() > 1) {
      // Room for the part's mark at the foot of each part.
      rows = CardBuilder(index, width, true, fonts_).Build(card, qr);
      parts = Split(rows, inner - fonts_.LineHeight(BoxKind::PartMark), HeadingText(card), index);
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
      Place(parts[p], index, static_cast<int>(p), static_cast<int>(parts.size()));
    }
  }

  // The rows in parts of at most `height` each, the later parts headed by
  // the card's heading again; a line's rows go to the next part together
  // unless they are more than a part holds.
  std::vector<std::vector<Row>> Split(std::vector<Row>& rows, double height, const QString& heading,
                                      int card) const {
    std::vector<std::vector<Row>> parts(1);
    double used = 0;
    double start = 0;
    const auto next = [&] {
      Row continued = ContinuedRow(heading, card);
      start = used = continued.height;
      parts.emplace_back().push_back(std::move(continued));
    };
    for (std::size_t first = 0; first < rows.size();) {
      const std::size_t end = GroupEnd(rows, first);
      const double group = RowsHeight(std::span(rows).subspan(first, end - first));
      if (used + group > height && used > start && group <= height - ContinuedHeight()) next();
      for (std::size_t i = first; i < end; ++i) {
        if (used + rows[i].height > height && used > start) next();
        used += rows[i].height;
        parts.back().push_back(std::move(rows[i]));
      }
      first = end;
    }
    return parts;
  }

  double ContinuedHeight() const { return fonts_.LineHeight(BoxKind::Continued) + kHeadingGap; }

  Row ContinuedRow(const QString& heading, int card) const {
    const double width = grid_.card.width() - 2 * kPadding;
    const QString text =
        fonts_.Metrics(BoxKind::Continued).elidedText(heading, Qt::ElideRight, width);
    return {ContinuedHeight(),
            {{BoxKind::Continued,
              {kPadding, 0, width, fonts_.LineHeight(BoxKind::Continued)},
              text,
              card,
              -1}},
            -1};
  }

  void Place(std::vector<Row>& rows, int card, int part, int parts) {
    const QRectF cell = grid_.Cell(cell_ % grid_.Cells());
    std::vector<Box>& boxes = placed_.emplace_back();
    ++cell_;
    boxes.push_back({BoxKind::Frame, cell, {}, card, -1});
    double y = kPadding;
    for (Row& row : rows) {
      Translate(row.boxes, cell.left(), cell.top() + y, boxes);
      y += row.height;
    }
    if (parts > 1) {
      const double height = fonts_.LineHeight(BoxKind::PartMark);
      boxes.push_back({BoxKind::PartMark,
                       {cell.left() + kPadding, cell.bottom() - kPadding - height,
                        cell.width() - 2 * kPadding, height},
                       PartText(part, parts),
                       card,
                       -1});
    }
  }

  // The page's cut marks, a short line in the margins at each edge of the
  // grid, and its footer in the bottom margin, under the first column.
  void Decorate(Page& page, int index, int pages) const {
    const QRectF bounds = grid_.Bounds();
    const auto mark = [&](QPointF from, QPointF direction, double room) {
      const double length = std::min(kCutMarkLength, room - kCutMarkGap - Millimetres(1));
      if (length <= 0) return;
      const QPointF start = from + direction * kCutMarkGap;
      const QPointF end = start + direction * length;
      page.boxes.push_back({BoxKind::CutMark, QRectF(start, end).normalized(), {}, -1, -1});
    };
    for (int c = 0; c <= grid_.columns; ++c) {
      const double x = bounds.left() + c * grid_.card.width();
      mark({x, bounds.top()}, {0, -1}, bounds.top());
      mark({x, bounds.bottom()}, {0, 1}, grid_.page.height() - bounds.bottom());
    }
    for (int r = 0; r <= grid_.rows; ++r) {
      const double y = bounds.top() + r * grid_.card.height();
      mark({bounds.left(), y}, {-1, 0}, bounds.left());
      mark({bounds.right(), y}, {1, 0}, grid_.page.width() - bounds.right());
    }
    const QString footer = FooterText(index, pages);
    const double height = fonts_.LineHeight(BoxKind::Footer);
    const double width = fonts_.Metrics(BoxKind::Footer).horizontalAdvance(footer) + Points(1);
    const double room = grid_.page.height() - bounds.bottom();
    page.boxes.push_back({BoxKind::Footer,
                          {bounds.left() + Millimetres(3),
                           bounds.bottom() + std::max(0.0, (room - height) / 2), width, height},
                          footer,
                          -1,
                          -1});
  }

  SheetOptions options_;
  const CardSizeRow& size_;
  Grid grid_;
  QPageLayout layout_;
  Fonts fonts_;
  // The boxes of each cell filled, in order, a page every grid's cells.
  std::vector<std::vector<Box>> placed_;
  int cell_ = 0;
};

}  // namespace

QSizeF Sheet::Paper() const {
  return layout.fullRect(QPageLayout::Point).size() * kUnitsPerPoint;
}

QString FooterText(int page, int pages) {
  return QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages);
}

QString PartText(int part, int parts) {
  return QStringLiteral("%1/%2").arg(part + 1).arg(parts);
}

QString HeadingText(const SheetCard& card) {
  const StatblockLines& lines = card.statblock->lines;
  if (lines.empty()) return {};
  const QString header = QString::fromUtf8(lines.front());
  if (!lines.Name().empty()) return header;
  return (card.untitled.isEmpty() ? QString::fromUtf8(kUntitled.data(), kUntitled.size())
                                  : card.untitled) +
         header;
}

QPageLayout SheetPageLayout(const QPageSize& paper) {
  const QMarginsF margins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
  return QPageLayout(paper, QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

Sheet LayoutSheet(std::span<const SheetCard> cards, const QPageSize& paper,
                  const SheetOptions& options) {
  if (options.card == CardSize::Page) return PageFlow(paper, options).Lay(cards);
  return CardGrid(paper, options).Lay(cards);
}

}  // namespace ferrovane::print
