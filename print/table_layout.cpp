/*
 * Turns statblock cards into a weapon table and lays a table out as positioned boxes on landscape
 * pages. CardsTable fills the header and rows, and LayoutTable runs a TableBuilder over such a
 * table. The builder numbers the distinct notes, fixes the column widths, then builds bands
 * (title, heading, rows, footnotes) and stacks them down the page, with y_ as the running
 * position. Numbering has to come before measuring, and measuring before any row is built. Footers
 * go on last, when the number of pages is known.
 */
#include "print/table_layout.h"

#include <QMarginsF>
#include <QStringList>
#include <algorithm>
#include <map>
#include <numeric>

#include "print/card_sizes.h"
#include "print/layout_text.h"

namespace ferrovane::print {

namespace {

// Stays in millimetres because it goes straight to QPageLayout; the sizes below are in layout
// units.
constexpr double kMargin = 12;  // millimetres
constexpr double kCellGap = Points(6);
constexpr double kRowGap = Points(2.5);
constexpr double kRuleHeight = Points(5);
constexpr double kFootnotesGap = Points(10);
constexpr double kFooterHeight = Points(16);
// The least a wrapped column (the name, the notes' numbers) is given.
constexpr double kNarrowest = Points(60);

// A row of the page: boxes placed from its top, as high as its tallest cell.
struct Band {
  // Includes the gap below the band, so stacking bands needs nothing but adding up their heights.
  double height = 0;
  std::vector<Box> boxes;
};

// Lays out one table: Lay adds to the members and Finish moves the pages out, so each table needs
// a fresh builder.
class TableBuilder {
 public:
  TableBuilder(const WeaponTable& table, const QPageSize& paper) : table_(table) {
    layout_ = QPageLayout(paper, QPageLayout::Landscape,
                          QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
    // Read before the switch to FullPageMode, in which paintRect covers the whole page and the
    // margins would be lost from area_.
    const QRectF paint = layout_.paintRect(QPageLayout::Point);
    layout_.setMode(QPageLayout::FullPageMode);
    area_ = QRectF(paint.topLeft() * kUnitsPerPoint, paint.size() * kUnitsPerPoint);
    // Rows and footnotes stop here, which keeps the strip below free for the footer.
    bottom_ = area_.bottom() - kFooterHeight;
  }

  Sheet Lay() {
    NumberNotes();
    header_ = table_.header;
    // The notes column joins the header before Measure, since header_.size() is the column count
    // everywhere below.
    header_.push_back(QString::fromUtf8(kNotesColumn.data(), kNotesColumn.size()));
    Measure();
    if (!table_.title.isEmpty()) AddBand(TextBand(BoxKind::Heading, table_.title, -1, -1));
    AddHeading();
    for (std::size_t r = 0; r < table_.rows.size(); ++r) {
      Band band = RowBand(r);
      // The row is built before the check because its height depends on how its cells wrap. A row
      // that does not fit moves whole to a new page, under a repeated heading.
      if (y_ + band.height > bottom_) {
        NewPage();
        AddHeading();
      }
      AddBand(std::move(band));
    }
    y_ += kFootnotesGap;
    for (std::size_t n = 0; n < notes_.size(); ++n) {
      Band band = TextBand(BoxKind::Footnote, FootnoteText(static_cast<int>(n) + 1, notes_[n]), -1,
                           static_cast<int>(n) + 1);
      // Pages that footnotes run on to get no table heading.
      if (y_ + band.height > bottom_) NewPage();
      AddBand(std::move(band));
    }
    return Finish();
  }

 private:
  // Each note text once, numbered in the order the rows first give it;
  // each row's numbers, as its last cell.
  void NumberNotes() {
    std::map<QString, int> numbers;
    for (const WeaponTableRow& row : table_.rows) {
      std::vector<int> own;
      for (const QString& note : TableNotes(row.notes)) {
        // The next number is the count of notes so far plus one, so number n belongs to notes_[n -
        // 1]. A first row with notes A and B and a second with B and C give the rows 1, 2 and 2,
        // 3, and notes_ holds A, B, C.
        const auto [at, added] = numbers.try_emplace(note, static_cast<int>(notes_.size()) + 1);
        if (added) notes_.push_back(note);
        own.push_back(at->second);
      }
      numberCells_.push_back(NumbersText(own));
    }
  }

  // "1–4, 7, 9": the numbers in order, three or more in a row as a range.
  static QString NumbersText(std::vector<int> numbers) {
    std::ranges::sort(numbers);
    QStringList parts;
    for (std::size_t i = 0; i < numbers.size();) {
      std::size_t end = i + 1;
      while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
      // A run of two stays as separate numbers: 7 and 8 give end - i = 2 and print as "7, 8",
      // while 7, 8 and 9 print as "7–9".
      if (end - i >= 3) {
        parts.append(QStringLiteral("%1–%2").arg(numbers[i]).arg(numbers[end - 1]));
      } else {
        for (std::size_t k = i; k < end; ++k) parts.append(QString::number(numbers[k]));
      }
      i = end;
    }
    return parts.join(QStringLiteral(", "));
  }

  // The last column is answered from numberCells_, whatever the row itself holds at that index. A
  // row with fewer cells than the header gives empty text for those it lacks.
  QString Cell(std::size_t row, std::size_t column) const {
    const std::vector<QString>& cells = table_.rows[row].cells;
    if (column == header_.size() - 1) return numberCells_[row];
    return column < cells.size() ? cells[column] : QString();
  }

  // Each column as wide as its widest text; where they are too wide for
  // the page together, the first column (the name) and the last (the
  // notes' numbers) share what the others leave, and wrap.
  void Measure() {
    const std::size_t columns = header_.size();
    widths_.assign(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
      widths_[c] = fonts_.Metrics(BoxKind::TableHead).horizontalAdvance(header_[c]);
      for (std::size_t r = 0; r < table_.rows.size(); ++r) {
        widths_[c] =
            std::max(widths_[c], fonts_.Metrics(BoxKind::TableCell).horizontalAdvance(Cell(r, c)));
      }
    }
    const double room = area_.width() - kCellGap * static_cast<double>(columns - 1);
    const double total = std::accumulate(widths_.begin(), widths_.end(), 0.0);
    if (total > room) {
      const std::size_t last = columns - 1;
      const double fixed = total - widths_.front() - (last > 0 ? widths_[last] : 0);
      // For example, in points: with room 700 and widths adding up to 1000, of which the first is
      // 300 and the last 200, fixed is 500 and left is 200. The first column gets 200 * 300 / 500
      // = 120 and the last the remaining 80. The floor of 2 * kNarrowest leaves something to share
      // even where the fixed columns fill the page.
      const double left = std::max(room - fixed, 2 * kNarrowest);
      const double wrapped = widths_.front() + widths_[last];
      widths_.front() = std::max(kNarrowest, left * widths_.front() / wrapped);
      if (last > 0) widths_[last] = std::max(kNarrowest, left - widths_.front());
    }
    // The columns spread over the page's width, the gaps between them wider.
    const double used = std::accumulate(widths_.begin(), widths_.end(), 0.0);
    gap_ = columns > 1
               ? std::max(kCellGap, (area_.width() - used) / static_cast<double>(columns - 1))
               : 0;
    // With few or narrow columns the cap wins, and the table ends short of the right margin
    // instead of drifting apart.
    gap_ = std::min(gap_, Points(24));
  }

  // Every cell starts at the top of the band and wraps within its column's width, and the tallest
  // cell sets the height. Needs widths_ and gap_ from Measure. textOf gives the text for a column
  // index, which lets headings and rows share the code.
  Band CellsBand(BoxKind kind, int card, const auto& textOf) const {
    Band band;
    double x = area_.left();
    const double line = fonts_.LineHeight(kind);
    for (std::size_t c = 0; c < header_.size(); ++c) {
      double y = 0;
      for (QString& piece : Wrap(textOf(c), kind, widths_[c], fonts_)) {
        band.boxes.push_back(
            {kind, {x, y, widths_[c], line}, std::move(piece), card, static_cast<int>(c)});
        y += line;
      }
      band.height = std::max(band.height, y);
      x += widths_[c] + gap_;
    }
    band.height += kRowGap;
    return band;
  }

  Band RowBand(std::size_t row) const {
    return CellsBand(BoxKind::TableCell, static_cast<int>(row),
                     [&](std::size_t c) { return Cell(row, c); });
  }

  void AddHeading() {
    AddBand(CellsBand(BoxKind::TableHead, -1, [&](std::size_t c) { return header_[c]; }));
    // The card of -1, here and on the heading's cells, marks boxes that belong to no row.
    AddBand({kRuleHeight,
             {{BoxKind::TableRule, {area_.left(), 0, area_.width(), kRuleHeight}, {}, -1, -1}}});
  }

  // Wraps text over the full width of the page area, outside the columns; serves the title and the
  // footnotes.
  Band TextBand(BoxKind kind, const QString& text, int card, int line) const {
    Band band;
    const double height = fonts_.LineHeight(kind);
    for (QString& piece : Wrap(text, kind, area_.width(), fonts_)) {
      band.boxes.push_back(
          {kind, {area_.left(), band.height, area_.width(), height}, std::move(piece), card, line});
      band.height += height;
    }
    band.height += kRowGap;
    return band;
  }

  // Shifts the band's boxes from its own top to y_ and moves y_ past it. Does not check that the
  // band fits: Lay does so beforehand for rows and footnotes. The first band opens the first page.
  void AddBand(Band band) {
    if (pages_.empty()) NewPage();
    for (Box& box : band.boxes) {
      box.rect.translate(0, y_);
      pages_.back().boxes.push_back(std::move(box));
    }
    y_ += band.height;
  }

  void NewPage() {
    pages_.emplace_back();
    y_ = area_.top();
  }

  Sheet Finish() {
    if (pages_.empty()) NewPage();
    const int pages = static_cast<int>(pages_.size());
    for (int i = 0; i < pages; ++i) {
      // The footer states the page total, so it cannot be added while pages are still being
      // filled.
      pages_[static_cast<std::size_t>(i)].boxes.push_back(
          {BoxKind::Footer,
           {area_.left(), area_.bottom() - kFooterHeight, area_.width(), kFooterHeight},
           FooterText(i, pages),
           -1,
           -1});
    }
    return {layout_, std::move(pages_)};
  }

  // Held by reference: the table must outlive the builder.
  const WeaponTable& table_;
  QPageLayout layout_;
  QRectF area_;
  double bottom_ = 0;
  Fonts fonts_;
  std::vector<QString> header_;
  std::vector<QString> notes_;
  std::vector<QString> numberCells_;
  std::vector<double> widths_;
  double gap_ = kCellGap;
  std::vector<Page> pages_;
  double y_ = 0;
};

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The card's cell of the column: the name, the tech level, or the value of
// the stat of that label.
QString CellOf(const SheetCard& card, std::string_view column) {
  const StatblockLines& lines = card.statblock->lines;
  if (column == "Name") {
    // The statblock's own name wins, then the card's untitled name, then kUntitled.
    if (!lines.Name().empty()) return Text(lines.Name());
    return card.untitled.isEmpty() ? Text(kUntitled) : card.untitled;
  }
  if (column == "TL") return Text(lines.TL());
  // The first main line with the label decides; a statblock without that stat leaves the cell
  // empty.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineParts parts = lines.Parts(i);
    if (parts.kind == LineKind::Main && FormatOf(parts.stat).label == column) {
      return Text(parts.value);
    }
  }
  return {};
}

}  // namespace

std::vector<QString> NoteLines(const StatblockLines& lines) {
  std::vector<QString> notes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines.Kind(i) == LineKind::Note) notes.push_back(QString::fromUtf8(lines[i]));
  }
  return notes;
}

std::vector<QString> TableNotes(const std::vector<QString>& noteLines) {
  std::vector<QString> notes;
  for (const QString& text : noteLines) {
    // The lines "A", "- B", "- C", "D" become "A; B; C" and "D". A feature line with no note
    // before it stands as a note of its own, dash included. As numbering works on the joined text,
    // one note with different features gets different numbers.
    if (text.startsWith(QLatin1String("- ")) && !notes.empty()) {
      notes.back() += QStringLiteral("; ") + text.mid(2);
    } else {
      notes.push_back(text);
    }
  }
  return notes;
}

// Header and cells both follow kPaperColumns, which keeps them aligned. The title stays empty, and
// the notes stay as raw lines, since the builder joins them itself.
WeaponTable CardsTable(std::span<const SheetCard> cards) {
  WeaponTable table;
  for (std::string_view column : kPaperColumns) table.header.push_back(Text(column));
  for (const SheetCard& card : cards) {
    const StatblockLines& lines = card.statblock->lines;
    WeaponTableRow& row = table.rows.emplace_back();
    for (std::string_view column : kPaperColumns) row.cells.push_back(CellOf(card, column));
    row.notes = NoteLines(lines);
  }
  return table;
}

QString FootnoteText(int number, const QString& note) {
  // The note is put in last, so a "%1" within its text is left as it stands.
  return QStringLiteral("%1. %2").arg(number).arg(note);
}

Sheet LayoutTable(const WeaponTable& table, const QPageSize& paper) {
  return TableBuilder(table, paper).Lay();
}

}  // namespace ferrovane::print
