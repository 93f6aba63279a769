// The weapon table laid out as data: pages lying across, the heading at
// the top of every page, each row whole on one page and in order, every
// cell's text placed whole within its column, and each distinct note once
// as a numbered footnote after the rows, the rows naming their numbers.

#include "print/table_layout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <map>
#include <set>

#include "tests/print/print_statblocks.h"

namespace ferrovane::print {
namespace {

constexpr double kSlack = 0.01;

// `count` rows of the golden statblocks over and over, as the armoury's
// cells would give them.
WeaponTable GoldenTable(std::size_t count) {
  const std::vector<testing::NamedStatblock> golden = testing::GoldenStatblocks();
  WeaponTable table{{}, {"Name", "TL", "Damage", "Cost"}, {}};
  for (std::size_t r = 0; r < count; ++r) {
    const testing::NamedStatblock& s = golden[r % golden.size()];
    const StatblockLines& lines = s.statblock.lines;
    WeaponTableRow& row = table.rows.emplace_back();
    row.cells = {QString::fromStdString(s.name) + QString::number(r), QString::fromUtf8(lines.TL()),
                 "3d (2) burn", "$1025"};
    row.notes = NoteLines(lines);
  }
  return table;
}

TEST(WeaponTable, HeadingOnEveryPageRowsWholeAndNotesAsFootnotes) {
  const WeaponTable table = GoldenTable(300);
  for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
    const Sheet sheet = LayoutTable(table, QPageSize(paper));
    EXPECT_EQ(sheet.layout.orientation(), QPageLayout::Landscape);
    ASSERT_GT(sheet.pages.size(), 2u);
    const QRectF page(QPointF(0, 0), sheet.Paper());
    std::map<std::pair<int, int>, QString> cells;
    std::map<int, std::set<std::size_t>> pagesOfRow;
    std::vector<int> footnotes;
    int lastRow = -1;
    for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
      bool heading = false;
      bool rows = false;
      for (const Box& box : sheet.pages[p].boxes) {
        EXPECT_TRUE(page.contains(box.rect)) << box.text.toStdString();
        if (HasText(box.kind)) {
          EXPECT_LE(QFontMetricsF(FontOf(box.kind)).horizontalAdvance(box.text.trimmed()),
                    box.rect.width() + kSlack);
        }
        if (box.kind == BoxKind::TableHead) {
          EXPECT_FALSE(rows) << "a heading under rows";
          heading = true;
        }
        if (box.kind == BoxKind::TableCell) {
          rows = true;
          EXPECT_GE(box.card, lastRow);
          lastRow = box.card;
          cells[{box.card, box.line}] += box.text;
          pagesOfRow[box.card].insert(p);
        }
        if (box.kind == BoxKind::Footnote && (footnotes.empty() || footnotes.back() != box.line)) {
          footnotes.push_back(box.line);
        }
      }
      if (rows) {
        EXPECT_TRUE(heading) << "page " << p << " without its heading";
      }
    }
    std::set<QString> distinct;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const int row = static_cast<int>(r);
      EXPECT_EQ(pagesOfRow[row].size(), 1u) << "row " << r << " split";
      for (std::size_t c = 0; c < 4; ++c) {
        const std::pair<int, int> cell(row, static_cast<int>(c));
        EXPECT_EQ(cells[cell], table.rows[r].cells[c]);
      }
      for (const QString& note : TableNotes(table.rows[r].notes)) distinct.insert(note);
    }
    ASSERT_FALSE(distinct.empty());
    std::vector<int> numbered(distinct.size());
    for (std::size_t n = 0; n < numbered.size(); ++n) numbered[n] = static_cast<int>(n) + 1;
    EXPECT_EQ(footnotes, numbered);
  }
}

TEST(WeaponTable, FeaturesJoinTheirNote) {
  EXPECT_EQ(TableNotes({"HUD Link (TL9) (ZQ149)", "- Cable connection", "Iron Sights"}),
            (std::vector<QString>{"HUD Link (TL9) (ZQ149); Cable connection", "Iron Sights"}));
  EXPECT_EQ(FootnoteText(3, "Iron Sights"), "3. Iron Sights");
}

}  // namespace
}  // namespace ferrovane::print
