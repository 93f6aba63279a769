// The sheet's layout, checked as data on pages of A4 and Letter, upright
// and across: every line of every card placed word for word, in order,
// inside the printable area and inside its card's frame, no text wider
// than its box, nothing overlapping, no card split unless it is longer
// than a page, and a footer numbering each page.

#include "print/sheet_layout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <map>
#include <string>
#include <vector>

#include "print/sheet_paint.h"
#include "tests/print/print_statblocks.h"

namespace ferrovane::print {
namespace {

using testing::GoldenStatblocks;
using testing::NamedStatblock;
using testing::StretchingStatblocks;

// Tolerance, in layout units, for rounding in sums of doubles.
constexpr double kSlack = 0.01;

// The printable area in layout units. The orientation has to be set before paintRect is read,
// since it swaps the sides. Only the size is kept: box positions count from the area's own corner
// at (0, 0).
QSizeF Area(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
  QPageLayout layout = SheetPageLayout(QPageSize(size));
  layout.setOrientation(orientation);
  return layout.paintRect(QPageLayout::Point).size() * kUnitsPerPoint;
}

struct PageCase {
  const char* name;
  QSizeF area;
};

std::vector<PageCase> Pages() {
  // A6 has a quarter of A4's area, so cards meet its width and height far sooner.
  return {{"A4", Area(QPageSize::A4, QPageLayout::Portrait)},
          {"Letter", Area(QPageSize::Letter, QPageLayout::Portrait)},
          {"A4 across", Area(QPageSize::A4, QPageLayout::Landscape)},
          {"A6", Area(QPageSize::A6, QPageLayout::Portrait)}};
}

// The cards hold pointers into `statblocks`, so that vector must outlive them and must not grow or
// be reordered meanwhile.
std::vector<SheetCard> Cards(const std::vector<NamedStatblock>& statblocks) {
  std::vector<SheetCard> cards;
  for (const NamedStatblock& s : statblocks) cards.push_back({&s.statblock, {}});
  return cards;
}

bool Inside(const QRectF& inner, const QRectF& outer) {
  return inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack &&
         inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

// Rectangles that share an edge, or cross by no more than the slack in either direction, do not
// count: a strip 0.005 wide passes however tall it is.
bool Overlap(const QRectF& a, const QRectF& b) {
  const QRectF both = a.intersected(b);
  return both.width() > kSlack && both.height() > kSlack;
}

bool IsText(const Box& box) {
  return box.kind != BoxKind::Frame;
}

// Where the cards may reach: above the footer.
double CardsBottom(const Page& page) {
  for (const Box& box : page.boxes) {
    if (box.kind == BoxKind::Footer) return box.rect.top();
  }
  // The failure does not end the test. Returning 0 makes the cards on such a page fail the check
  // against the footer as well.
  ADD_FAILURE() << "a page without its footer";
  return 0;
}

// Every invariant of a laid-out sheet of `cards`.
void ExpectSound(const Sheet& sheet, std::span<const SheetCard> cards) {
  const QRectF area(QPointF(0, 0), sheet.area);
  // An ASSERT leaves this function only; the caller goes on with its next case.
  ASSERT_FALSE(sheet.pages.empty());
  // The text of each line of each card, in the order placed; the pages
  // and heights each card's frames cover.
  std::map<std::pair<int, int>, QString> placed;
  std::map<int, std::vector<std::pair<int, QRectF>>> frames;
  for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
    const Page& page = sheet.pages[p];
    const double bottom = CardsBottom(page);
    int footers = 0;
    for (const Box& box : page.boxes) {
      EXPECT_TRUE(Inside(box.rect, area)) << box.text.toStdString() << " off the page";
      if (box.kind == BoxKind::Footer) {
        ++footers;
        EXPECT_EQ(box.text, FooterText(static_cast<int>(p), static_cast<int>(sheet.pages.size())));
        continue;
      }
      EXPECT_LE(box.rect.bottom(), bottom + kSlack) << box.text.toStdString() << " on the footer";
      // Checked before the index is used as a key for the frames and the placed text.
      ASSERT_GE(box.card, 0);
      ASSERT_LT(box.card, static_cast<int>(cards.size()));
      if (box.kind == BoxKind::Frame) {
        frames[box.card].push_back({static_cast<int>(p), box.rect});
      } else {
        // A wrapped piece may carry the blank it was broken at, and that blank may hang over the
        // box. The width is therefore measured without the outer blanks, while the joined text
        // below keeps them.
        const QString trimmed = box.text.trimmed();
        EXPECT_LE(QFontMetricsF(FontOf(box.kind)).horizontalAdvance(trimmed),
                  box.rect.width() + kSlack)
            << box.text.toStdString() << " wider than its box";
        // Pieces are joined in box order, page after page, so a piece out of order shows up as a
        // different text. Boxes that are not part of a statblock line have a negative line.
        if (box.line >= 0) placed[{box.card, box.line}] += box.text;
      }
    }
    EXPECT_EQ(footers, 1);
    for (std::size_t i = 0; i < page.boxes.size(); ++i) {
      const Box& a = page.boxes[i];
      for (std::size_t j = i + 1; j < page.boxes.size(); ++j) {
        const Box& b = page.boxes[j];
        const bool sameCard = a.card == b.card && a.card >= 0;
        // Two texts may never overlap, even within one card. A frame may lie over the text of its
        // own card, but not over another card's boxes or the footer.
        if ((IsText(a) && IsText(b)) || (!sameCard && (a.card >= 0 || b.card >= 0))) {
          EXPECT_FALSE(Overlap(a.rect, b.rect))
              << a.text.toStdString() << " over " << b.text.toStdString();
        }
      }
    }
    // A pass of its own, because a frame may stand after its texts in the list.
    for (const Box& frame : page.boxes) {
      if (frame.kind != BoxKind::Frame) continue;
      for (const Box& box : page.boxes) {
        if (box.card == frame.card && IsText(box)) {
          EXPECT_TRUE(Inside(box.rect, frame.rect)) << box.text.toStdString() << " off its card";
        }
      }
    }
  }
  for (std::size_t c = 0; c < cards.size(); ++c) {
    const StatblockLines& lines = cards[c].statblock->lines;
    const int card = static_cast<int>(c);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::pair<int, int> key(card, static_cast<int>(i));
      // A line that was never placed reads as an empty text here, so it matches only if the line
      // itself is empty.
      EXPECT_EQ(placed[key].toStdString(), std::string(lines[i])) << "card " << c << " line " << i;
    }
    const auto& parts = frames[card];
    ASSERT_FALSE(parts.empty()) << "card " << c << " has no frame";
    double height = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      height += parts[k].second.height();
      if (k > 0) {
        // Parts must lie on consecutive pages. Two frames of one card on the same page fail here
        // too, which the overlap check above lets through.
        EXPECT_EQ(parts[k].first, parts[k - 1].first + 1) << "card " << c;
      }
    }
    if (parts.size() > 1) {
      // The parts of a split card must add up to more than one page can hold. With 750 units above
      // the footer, parts of 700 and 100 are fine (800), but two of 300 are not: the card would
      // have fitted on one page.
      EXPECT_GT(height, CardsBottom(sheet.pages[0])) << "card " << c << " split, not too long";
    }
  }
}

class SheetOfOne : public ::testing::TestWithParam<NamedStatblock> {};

TEST_P(SheetOfOne, EveryPageSize) {
  const SheetCard card{&GetParam().statblock, {}};
  for (const PageCase& page : Pages()) {
    SCOPED_TRACE(page.name);
    ExpectSound(LayoutSheet({&card, 1}, page.area), {&card, 1});
  }
}

std::string CaseName(const ::testing::TestParamInfo<NamedStatblock>& info) {
  std::string name;
  // GoogleTest accepts only letters, digits and underscores in these names, so "200 notes" becomes
  // "200_notes". The cast is needed because isalnum is undefined for a negative char.
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Golden, SheetOfOne, ::testing::ValuesIn(GoldenStatblocks()), CaseName);
INSTANTIATE_TEST_SUITE_P(Stretching, SheetOfOne, ::testing::ValuesIn(StretchingStatblocks()),
                         CaseName);

TEST(Sheet, AllTheCardsTogether) {
  std::vector<NamedStatblock> statblocks = GoldenStatblocks();
  // The vector is filled completely before Cards takes pointers into it; growing it later would
  // leave them dangling.
  for (NamedStatblock& s : StretchingStatblocks()) statblocks.push_back(std::move(s));
  const std::vector<SheetCard> cards = Cards(statblocks);
  for (const PageCase& page : Pages()) {
    for (int perRow : {1, 2, 3}) {
      SCOPED_TRACE(std::string(page.name) + ", cards a row: " + std::to_string(perRow));
      const Sheet sheet = LayoutSheet(cards, page.area, perRow);
      ExpectSound(sheet, cards);
      // Makes sure the checks above really ran across page breaks.
      EXPECT_GT(sheet.pages.size(), 3u);
    }
  }
}

// Throws when the card has no frame on the page, which GoogleTest reports as a failure. The
// reference points into `page`.
const Box& FrameOf(const Page& page, int card) {
  for (const Box& box : page.boxes) {
    if (box.kind == BoxKind::Frame && box.card == card) return box;
  }
  throw std::runtime_error("no frame of card " + std::to_string(card));
}

// The first page with a frame of the card, or -1.
int PageOf(const Sheet& sheet, int card) {
  for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
    for (const Box& box : sheet.pages[p].boxes) {
      if (box.kind == BoxKind::Frame && box.card == card) return static_cast<int>(p);
    }
  }
  return -1;
}

// Looks at every box of the card, not just its frames, and later pages overwrite earlier ones.
int LastPageOf(const Sheet& sheet, int card) {
  int last = -1;
  for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
    for (const Box& box : sheet.pages[p].boxes) {
      if (box.card == card) last = static_cast<int>(p);
    }
  }
  return last;
}

// Two cards a row, as a pinned pair is. Rows that fill a page: the next row starts the next
// page whole. A row with a card longer than a page starts a page of its
// own and goes on; the next row comes after its end.
TEST(Sheet, CardsMoveToTheNextPageWholeUnlessLongerThanAPage) {
  const QSizeF area = Area(QPageSize::A4, QPageLayout::Portrait);
  // Cards 0 to 11 make six rows of two. Card 12, with 300 notes, shares the seventh row with card
  // 13, and card 14 stands alone in the eighth.
  std::vector<Statblock> statblocks(12, testing::RunGolden("plasma_gun"));
  statblocks.push_back(testing::WithNotes(300, 40));
  statblocks.push_back(testing::RunGolden("laser_pistol"));
  statblocks.push_back(testing::RunGolden("laser_pistol"));
  std::vector<SheetCard> cards;
  for (const Statblock& statblock : statblocks) cards.push_back({&statblock, {}});
  const Sheet sheet = LayoutSheet(cards, area, 2);
  ExpectSound(sheet, cards);
  EXPECT_EQ(FrameOf(sheet.pages[0], 0).rect.top(), FrameOf(sheet.pages[0], 1).rect.top());
  EXPECT_LT(FrameOf(sheet.pages[0], 0).rect.right(), FrameOf(sheet.pages[0], 1).rect.left());
  // Shows that the six rows did not all fit on the first page; otherwise the case would not test a
  // move.
  EXPECT_GT(PageOf(sheet, 11), 0);
  const int noted = PageOf(sheet, 12);
  EXPECT_EQ(noted, LastPageOf(sheet, 11) + 1);
  EXPECT_EQ(FrameOf(sheet.pages[static_cast<std::size_t>(noted)], 12).rect.top(), 0);
  EXPECT_EQ(PageOf(sheet, 13), noted);
  EXPECT_GT(LastPageOf(sheet, 12), noted);
  // Not strictly greater: card 14 may start on the page where card 12 ends, in the room left below
  // it.
  EXPECT_GE(PageOf(sheet, 14), LastPageOf(sheet, 12));
}

TEST(Sheet, PinnedPairSideBySideUnderTheirCaptions) {
  const Statblock pinned = testing::RunGolden("laser_pistol");
  const Statblock current = testing::RunGolden("shots_no_dice");
  const SheetCard cards[] = {{&pinned, "Pinned"}, {&current, "Current"}};
  const Sheet sheet = LayoutSheet(cards, Area(QPageSize::Letter, QPageLayout::Portrait), 2);
  ExpectSound(sheet, cards);
  // Fatal, because the checks below look at the first page alone.
  ASSERT_EQ(sheet.pages.size(), 1u);
  const QRectF left = FrameOf(sheet.pages[0], 0).rect;
  const QRectF right = FrameOf(sheet.pages[0], 1).rect;
  EXPECT_EQ(left.top(), right.top());
  EXPECT_LT(left.right(), right.left());
  std::vector<QString> firstTexts;
  for (const Box& box : sheet.pages[0].boxes) {
    if (box.kind == BoxKind::Caption) firstTexts.push_back(box.text);
  }
  EXPECT_EQ(firstTexts, (std::vector<QString>{"Pinned", "Current"}));
}

// A stopped run's card: the lines so far, then the mark, then the message.
TEST(Sheet, StoppedRunMarkedWithItsMessageLast) {
  const Statblock stopped = testing::RunGolden("shots_no_dice");
  // Fatal, because the message is dereferenced at the end.
  ASSERT_TRUE(stopped.error);
  const SheetCard card{&stopped, {}};
  const Sheet sheet = LayoutSheet({&card, 1}, Area(QPageSize::A4, QPageLayout::Portrait));
  std::vector<BoxKind> kinds;
  QString message;
  double lastLine = 0;
  // Stays 0 if there is no mark, and the comparison with the last line's bottom edge then fails.
  double mark = 0;
  for (const Box& box : sheet.pages[0].boxes) {
    if (box.line >= 0) lastLine = std::max(lastLine, box.rect.bottom());
    if (box.kind == BoxKind::StoppedMark) mark = box.rect.top();
    // A long message is wrapped over several boxes; joined, they must give back the error exactly.
    if (box.kind == BoxKind::Message) message += box.text;
  }
  EXPECT_GE(mark, lastLine);
  EXPECT_EQ(message.toStdString(), *stopped.error);
}

}  // namespace
}  // namespace ferrovane::print
