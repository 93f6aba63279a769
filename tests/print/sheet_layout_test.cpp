// The sheet's layout, checked as data at every card size on A4 and Letter:
// every line of every card placed word for word, once and in order, inside
// the page and inside its card's frame, no text under 7 pt or wider than
// its box, nothing overlapping, the cards of a size within the cut marks
// and a card longer than one marked part by part; cards as wide as the
// page split only when longer than a page; a footer numbering each page.

#include "print/sheet_layout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPageSize>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "design/run_design.h"
#include "tests/print/print_statblocks.h"

namespace ferrovane::print {
namespace {

using testing::GoldenStatblocks;
using testing::NamedStatblock;
using testing::StretchingStatblocks;

// Tolerance, in layout units, for rounding in sums of doubles.
constexpr double kSlack = 0.01;

// A code as long as a design's, for the QR codes.
const QString kCode = QStringLiteral("ferrovane:1:") + QString(160, QLatin1Char('Q'));

struct PaperCase {
  const char* name;
  QPageSize::PageSizeId id;
};
constexpr PaperCase kPapers[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}};

std::vector<SheetCard> Cards(const std::vector<NamedStatblock>& statblocks) {
  std::vector<SheetCard> cards;
  for (const NamedStatblock& s : statblocks) {
    SheetCard& card = cards.emplace_back(s.statblock);
    card.code = kCode;
    card.untitled = QStringLiteral("random-7");
  }
  return cards;
}
// The cards point into the statblocks, which must outlive them.
std::vector<SheetCard> Cards(std::vector<NamedStatblock>&&) = delete;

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

bool Drawn(const Box& box) {
  return box.kind != BoxKind::Frame && box.kind != BoxKind::CutMark;
}

// The text a line's boxes make up together.
std::string Expected(const SheetCard& card, std::size_t line) {
  const StatblockLines& lines = card.statblock->lines;
  if (lines.Kind(line) == LineKind::Header) return HeadingText(card).toStdString();
  return std::string(lines[line]);
}

const Box* FooterOf(const Page& page) {
  for (const Box& box : page.boxes) {
    if (box.kind == BoxKind::Footer) return &box;
  }
  return nullptr;
}

// The invariants of one page: inside the paper, a footer, text large
// enough and within its box, no two drawn things over each other, each
// card's boxes in one of its frames.
void ExpectSoundPage(const Page& page, const QRectF& paper, int index, int pages) {
  const Box* footer = FooterOf(page);
  ASSERT_NE(footer, nullptr) << "page " << index << " has no footer";
  EXPECT_EQ(footer->text, FooterText(index, pages));
  for (const Box& box : page.boxes) {
    EXPECT_TRUE(Inside(box.rect, paper)) << box.text.toStdString() << " off the page";
    if (HasText(box.kind)) {
      EXPECT_GE(FontOf(box.kind).pixelSize(), kSmallestPoints * kUnitsPerPoint);
      EXPECT_LE(QFontMetricsF(FontOf(box.kind)).horizontalAdvance(box.text.trimmed()),
                box.rect.width() + kSlack)
          << box.text.toStdString() << " wider than its box";
    }
    if (box.card < 0 || box.kind == BoxKind::Frame) continue;
    bool framed = false;
    for (const Box& frame : page.boxes) {
      framed |=
          frame.kind == BoxKind::Frame && frame.card == box.card && Inside(box.rect, frame.rect);
    }
    EXPECT_TRUE(framed) << box.text.toStdString() << " off its card";
  }
  for (std::size_t i = 0; i < page.boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < page.boxes.size(); ++j) {
      const Box& a = page.boxes[i];
      const Box& b = page.boxes[j];
      const bool frames = a.kind == BoxKind::Frame && b.kind == BoxKind::Frame;
      if ((Drawn(a) && Drawn(b)) || frames) {
        EXPECT_FALSE(Overlap(a.rect, b.rect))
            << a.text.toStdString() << " over " << b.text.toStdString();
      }
    }
  }
}

// Cards of a size: every frame of the card size, its edges on the lines
// of the cut marks, no cut mark on a card; a card of several parts marked
// "1/n" to "n/n" in order.
void ExpectSoundGrid(const Sheet& sheet, CardSize size) {
  const CardSizeRow& row = CardSizeOf(size);
  std::map<int, std::vector<QString>> marks;
  for (const Page& page : sheet.pages) {
    std::set<long> xs, ys;
    for (const Box& box : page.boxes) {
      if (box.kind != BoxKind::CutMark) continue;
      if (box.rect.width() < kSlack) xs.insert(std::lround(box.rect.left()));
      if (box.rect.height() < kSlack) ys.insert(std::lround(box.rect.top()));
    }
    for (const Box& frame : page.boxes) {
      if (frame.kind == BoxKind::PartMark) marks[frame.card].push_back(frame.text);
      if (frame.kind != BoxKind::Frame) continue;
      EXPECT_NEAR(frame.rect.width(), Millimetres(row.width), kSlack);
      EXPECT_NEAR(frame.rect.height(), Millimetres(row.height), kSlack);
      for (double x : {frame.rect.left(), frame.rect.right()}) {
        EXPECT_TRUE(xs.contains(std::lround(x))) << "no cut mark at x " << x;
      }
      for (double y : {frame.rect.top(), frame.rect.bottom()}) {
        EXPECT_TRUE(ys.contains(std::lround(y))) << "no cut mark at y " << y;
      }
      for (const Box& mark : page.boxes) {
        if (mark.kind != BoxKind::CutMark) continue;
        EXPECT_FALSE(frame.rect.adjusted(-kSlack, -kSlack, kSlack, kSlack).intersects(mark.rect))
            << "a cut mark on a card";
      }
    }
  }
  std::map<int, int> parts;
  for (const Page& page : sheet.pages) {
    for (const Box& box : page.boxes) parts[box.card] += box.kind == BoxKind::Frame;
  }
  for (const auto& [card, count] : parts) {
    if (card < 0) continue;
    std::vector<QString> want;
    for (int p = 0; count > 1 && p < count; ++p) want.push_back(PartText(p, count));
    EXPECT_EQ(marks[card], want) << "card " << card;
  }
}

// Every invariant of a laid-out sheet of `cards`.
void ExpectSound(const Sheet& sheet, std::span<const SheetCard> cards, CardSize size) {
  ASSERT_FALSE(sheet.pages.empty());
  const QRectF paper(QPointF(0, 0), sheet.Paper());
  // The text of each line of each card, in the order placed, and the lines
  // of each card in that order.
  std::map<std::pair<int, int>, QString> placed;
  std::map<int, int> lastLine;
  std::map<int, std::vector<int>> framePages;
  const int pages = static_cast<int>(sheet.pages.size());
  for (int p = 0; p < pages; ++p) {
    const Page& page = sheet.pages[static_cast<std::size_t>(p)];
    ExpectSoundPage(page, paper, p, pages);
    for (const Box& box : page.boxes) {
      if (box.kind == BoxKind::Frame) framePages[box.card].push_back(p);
      if (box.card < 0 || box.line < 0) continue;
      ASSERT_LT(box.card, static_cast<int>(cards.size()));
      EXPECT_GE(box.line, lastLine[box.card]) << "card " << box.card << " out of order";
      lastLine[box.card] = box.line;
      placed[{box.card, box.line}] += box.text;
    }
  }
  for (std::size_t c = 0; c < cards.size(); ++c) {
    const int card = static_cast<int>(c);
    for (std::size_t i = 0; i < cards[c].statblock->lines.size(); ++i) {
      const std::pair<int, int> key(card, static_cast<int>(i));
      EXPECT_EQ(placed[key].toStdString(), Expected(cards[c], i)) << "card " << c << " line " << i;
    }
    EXPECT_FALSE(framePages[card].empty()) << "card " << c << " has no frame";
  }
  if (size != CardSize::Page) ExpectSoundGrid(sheet, size);
}

class SheetOfOne : public ::testing::TestWithParam<NamedStatblock> {};

TEST_P(SheetOfOne, EveryCardSizeOnEveryPaper) {
  const std::vector<NamedStatblock> statblocks{GetParam()};
  const std::vector<SheetCard> cards = Cards(statblocks);
  for (const PaperCase& paper : kPapers) {
    for (const CardSizeRow& size : kCardSizes) {
      for (bool qr : {true, false}) {
        SCOPED_TRACE(std::string(paper.name) + ", " + std::string(size.name) + (qr ? ", QR" : ""));
        ExpectSound(LayoutSheet(cards, QPageSize(paper.id), {size.size, qr}), cards, size.size);
      }
    }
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
  for (NamedStatblock& s : StretchingStatblocks()) statblocks.push_back(std::move(s));
  const std::vector<SheetCard> cards = Cards(statblocks);
  for (const PaperCase& paper : kPapers) {
    for (const CardSizeRow& size : kCardSizes) {
      SCOPED_TRACE(std::string(paper.name) + ", " + std::string(size.name));
      ExpectSound(LayoutSheet(cards, QPageSize(paper.id), {size.size}), cards, size.size);
    }
    for (int perRow : {2, 3}) {
      SCOPED_TRACE(std::string(paper.name) + ", cards a row: " + std::to_string(perRow));
      ExpectSound(LayoutSheet(cards, QPageSize(paper.id), {CardSize::Page, true, perRow}), cards,
                  CardSize::Page);
    }
  }
}

struct GridCase {
  CardSize size;
  QPageSize::PageSizeId paper;
  QPageLayout::Orientation orientation;
  int perPage;
};

// As many as fit, the page upright or across, whichever holds more.
TEST(Sheet, AsManyCardsAPageAsFit) {
  const std::vector<NamedStatblock> statblocks(24, {"pistol", testing::RunGolden("laser_pistol")});
  const std::vector<SheetCard> cards = Cards(statblocks);
  for (const GridCase& grid : {
           GridCase{CardSize::Poker, QPageSize::A4, QPageLayout::Portrait, 9},
           GridCase{CardSize::Poker, QPageSize::Letter, QPageLayout::Portrait, 9},
           GridCase{CardSize::Index35, QPageSize::A4, QPageLayout::Landscape, 4},
           GridCase{CardSize::Index35, QPageSize::Letter, QPageLayout::Landscape, 4},
           GridCase{CardSize::Index46, QPageSize::A4, QPageLayout::Portrait, 2},
           GridCase{CardSize::A6, QPageSize::A4, QPageLayout::Landscape, 2},
           GridCase{CardSize::A6, QPageSize::Letter, QPageLayout::Landscape, 2},
       }) {
    SCOPED_TRACE(std::string(CardSizeOf(grid.size).name));
    const Sheet sheet = LayoutSheet(cards, QPageSize(grid.paper), {grid.size});
    EXPECT_EQ(sheet.layout.orientation(), grid.orientation);
    int frames = 0;
    int first = 0;
    for (const Page& page : sheet.pages) {
      for (const Box& box : page.boxes) frames += box.kind == BoxKind::Frame;
      if (first == 0) first = frames;
    }
    EXPECT_EQ(first, grid.perPage);
    EXPECT_EQ(sheet.pages.size(), static_cast<std::size_t>((frames + first - 1) / first));
  }
}

const Box* Find(const Page& page, BoxKind kind, int card, int line = -1) {
  for (const Box& box : page.boxes) {
    if (box.kind == kind && box.card == card && (line < 0 || box.line == line)) return &box;
  }
  return nullptr;
}

// On a poker card: the QR code in the top right corner, beside the
// heading; the short stats three to a row, Damage with its variant alone.
TEST(Sheet, PokerCardHeadingBesideItsCodeAndStatsTwoARow) {
  const std::vector<NamedStatblock> statblocks{{"pistol", testing::RunGolden("laser_pistol")}};
  const std::vector<SheetCard> cards = Cards(statblocks);
  const Sheet sheet = LayoutSheet(cards, QPageSize(QPageSize::A4), {CardSize::Poker});
  const Page& page = sheet.pages[0];
  const Box* frame = Find(page, BoxKind::Frame, 0);
  const Box* qr = Find(page, BoxKind::QrCode, 0);
  const Box* heading = Find(page, BoxKind::Heading, 0);
  ASSERT_TRUE(frame && qr && heading);
  EXPECT_EQ(qr->text, kCode);
  EXPECT_LT(frame->rect.right() - qr->rect.right(), Millimetres(3));
  EXPECT_LT(qr->rect.top() - frame->rect.top(), Millimetres(3));
  EXPECT_LT(heading->rect.right(), qr->rect.left());
  const StatblockLines& lines = cards[0].statblock->lines;
  std::map<Stat, const Box*> values;
  for (const Box& box : page.boxes) {
    if (box.kind == BoxKind::Value)
      values[lines.Parts(static_cast<std::size_t>(box.line)).stat] = &box;
  }
  // The stats' values by the top of their row: short ones share rows.
  std::map<long, int> valuesInRow;
  for (const auto& [stat, box] : values) ++valuesInRow[std::lround(box->rect.top())];
  EXPECT_EQ(valuesInRow[std::lround(values[Stat::Damage]->rect.top())], 1);
  EXPECT_EQ(valuesInRow[std::lround(values[Stat::ST]->rect.top())], 3);
  EXPECT_LT(valuesInRow.size() * 2, values.size() + 2);
  const Sheet plain = LayoutSheet(cards, QPageSize(QPageSize::A4), {CardSize::Poker, false});
  EXPECT_EQ(Find(plain.pages[0], BoxKind::QrCode, 0), nullptr);
}

// A card without a name is headed by its file's name, or "Untitled weapon".
TEST(Sheet, NamelessCardHeadedByItsFile) {
  const Statblock nameless = testing::Named("");
  SheetCard card(nameless);
  EXPECT_EQ(HeadingText(card), "Untitled weapon (TL10)");
  card.untitled = "random-7";
  EXPECT_EQ(HeadingText(card), "random-7 (TL10)");
  const Statblock named = testing::Named("Zap");
  EXPECT_EQ(HeadingText(SheetCard(named)), "Zap (TL10)");
}

// The pinned pair side by side under their captions, the lines that
// differ marked, the summary of the change under the current card's lines.
TEST(Sheet, PinnedPairSideBySideMarkedAndSummedUp) {
  const Statblock pinned = testing::RunGolden("laser_pistol");
  const Statblock current = testing::RunGolden("plasma_gun");
  std::vector<SheetCard> cards{SheetCard(pinned, "Pinned"), SheetCard(current, "Current")};
  cards[1].marked = {0, 2};
  cards[1].summary = "Weight +1 lb";
  const Sheet sheet = LayoutSheet(cards, QPageSize(QPageSize::Letter), {CardSize::Page, false, 2});
  ExpectSound(sheet, cards, CardSize::Page);
  ASSERT_EQ(sheet.pages.size(), 1u);
  const Page& page = sheet.pages[0];
  const QRectF left = Find(page, BoxKind::Frame, 0)->rect;
  const QRectF right = Find(page, BoxKind::Frame, 1)->rect;
  EXPECT_EQ(left.top(), right.top());
  EXPECT_LT(left.right(), right.left());
  std::vector<QString> captions;
  std::set<int> marked;
  double lastLine = 0;
  for (const Box& box : page.boxes) {
    if (box.kind == BoxKind::Caption) captions.push_back(box.text);
    if (box.marked) marked.insert(box.card * 100 + box.line);
    if (box.card == 1 && box.line >= 0) lastLine = std::max(lastLine, box.rect.bottom());
  }
  EXPECT_EQ(captions, (std::vector<QString>{"Pinned", "Current"}));
  EXPECT_EQ(marked, (std::set<int>{100, 102}));
  const Box* summary = Find(page, BoxKind::Summary, 1);
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->text, "Weight +1 lb");
  EXPECT_GE(summary->rect.top(), lastLine);
}

// A stopped run's card: the lines so far, then the mark, then the message.
TEST(Sheet, StoppedRunMarkedWithItsMessageLast) {
  const Statblock stopped = testing::RunGolden("shots_no_dice");
  ASSERT_TRUE(stopped.error);
  for (const CardSizeRow& size : kCardSizes) {
    const SheetCard card(stopped);
    const Sheet sheet = LayoutSheet({&card, 1}, QPageSize(QPageSize::A4), {size.size});
    QString message;
    double lastLine = 0;
    double mark = 0;
    for (const Box& box : sheet.pages[0].boxes) {
      if (box.line >= 0) lastLine = std::max(lastLine, box.rect.bottom());
      if (box.kind == BoxKind::StoppedMark) mark = box.rect.top();
      if (box.kind == BoxKind::Message) message += box.text;
    }
    EXPECT_GE(mark, lastLine) << size.name;
    EXPECT_EQ(message.toStdString(), *stopped.error) << size.name;
  }
  // A run stopped at an edit's text: the message names the edit, as the
  // window's error box does.
  DesignInputs inputs;
  inputs.DamEdit = "abc";
  const Statblock atEdit = RunDesign(inputs);
  ASSERT_EQ(atEdit.errorControl, ControlId::DamEdit);
  const SheetCard card(atEdit);
  QStringList messages;
  const Sheet sheet = LayoutSheet({&card, 1}, QPageSize(QPageSize::A4), {CardSize::Page});
  for (const Box& box : sheet.pages[0].boxes) {
    if (box.kind == BoxKind::Message) messages.append(box.text);
  }
  EXPECT_EQ(messages.join(' ').toStdString(),
            *atEdit.error + " " + StoppedAtText(ControlId::DamEdit));
}

// A feature's note lines stand indented one step more for each blank the
// statblock nests them by: " - Complexity 5" deeper than its siblings
// under "- Integral tiny computer", "  - Runs Targeting Software" deeper
// still.
TEST(Sheet, NestedFeaturesStandDeeper) {
  const Statblock cannon = testing::RunGolden("laser_cannon");
  const SheetCard card(cannon);
  const Sheet sheet = LayoutSheet({&card, 1}, QPageSize(QPageSize::A4), {CardSize::Page});
  const auto left = [&sheet](const char* begins) {
    for (const Box& box : sheet.pages[0].boxes) {
      if (box.text.startsWith(QLatin1String(begins))) return box.rect.left();
    }
    ADD_FAILURE() << "no box begins " << begins;
    return 0.0;
  };
  const double sibling = left("- Integral tiny computer");
  EXPECT_EQ(left("- Cable connection"), sibling);
  EXPECT_GT(left(" - Complexity 5"), sibling);
  EXPECT_GT(left("  - Runs Targeting Software"), left(" - Complexity 5"));
  EXPECT_GT(sibling, left("Internal B Cell"));
}

// A stat's line that fits on a card is never cut between two: on the short
// index cards, each line of every golden statblock's stats on one card.
TEST(Sheet, StatLinesGoToTheNextCardWhole) {
  for (const NamedStatblock& golden : GoldenStatblocks()) {
    SCOPED_TRACE(golden.name);
    const SheetCard card(golden.statblock);
    const Sheet sheet = LayoutSheet({&card, 1}, QPageSize(QPageSize::A4), {CardSize::Index35});
    const StatblockLines& lines = golden.statblock.lines;
    // Each stat line's boxes by the frames they are in: a page and a place.
    std::map<int, std::set<std::pair<std::size_t, std::size_t>>> framesOfLine;
    for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
      const Page& page = sheet.pages[p];
      std::vector<QRectF> frames;
      for (const Box& box : page.boxes) {
        if (box.kind == BoxKind::Frame) frames.push_back(box.rect);
      }
      for (const Box& box : page.boxes) {
        if (box.line < 0 || box.kind == BoxKind::Frame) continue;
        const LineKind kind = lines.Kind(static_cast<std::size_t>(box.line));
        if (kind != LineKind::Main && kind != LineKind::Variant) continue;
        for (std::size_t f = 0; f < frames.size(); ++f) {
          if (Inside(box.rect, frames[f])) framesOfLine[box.line].insert({p, f});
        }
      }
    }
    for (const auto& [line, frames] : framesOfLine) {
      EXPECT_EQ(frames.size(), 1u) << "line " << line;
    }
  }
}

}  // namespace
}  // namespace ferrovane::print
