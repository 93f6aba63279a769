// The PDF of a sheet as poppler's tools read it: the page size asked for,
// every font embedded, and the text of every card, found by pdftotext, the
// statblock's lines word for word.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_code.h"
#include "formats/design_file.h"
#include "print/sheet_paint.h"
#include "tests/print/print_statblocks.h"

namespace ferrovane::print {
namespace {

using testing::GoldenStatblocks;
using testing::NamedStatblock;

// What the command writes to standard output.
std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

// Blanks, line ends and page ends as single blanks, none at either end.
std::string Normalised(const std::string& text) {
  std::string out = std::regex_replace(text, std::regex("[ \t\r\n\f]+"), " ");
  if (!out.empty() && out.front() == ' ') out.erase(0, 1);
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The card's text in reading order: its lines, then a stopped run's mark,
// its message and the edit it stopped at.
std::string CardText(const Statblock& statblock) {
  std::string text;
  for (std::string_view line : statblock.lines) text += std::string(line) + '\n';
  if (!statblock.lines.empty()) {
    text.replace(0, statblock.lines.front().size(),
                 HeadingText(SheetCard(statblock)).toStdString());
  }
  if (statblock.error) text += std::string(kStoppedMark) + ' ' + *statblock.error + '\n';
  if (statblock.errorControl) text += StoppedAtText(*statblock.errorControl) + '\n';
  return text;
}

class PdfFile {
 public:
  PdfFile(std::span<const SheetCard> cards, QPageSize::PageSizeId size,
          const SheetOptions& options = {})
      : path_(dir_.filePath("sheet.pdf").toStdString()) {
    QFile file(QString::fromStdString(path_));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray pdf = CardsPdf(cards, QPageSize(size), "Sheet", options);
    EXPECT_FALSE(pdf.isEmpty());
    file.write(pdf);
  }
  // The codes zbarimg finds on 300 dpi pictures of the pages, each followed
  // by a line end.
  std::string Scan() const {
    const std::string picture = dir_.filePath("page").toStdString();
    Output("pdftoppm -r 300 -gray -png '" + path_ + "' '" + picture + "'");
    return Output("timeout 120 zbarimg -q --raw '" + picture + "'-*.png < /dev/null");
  }
  // The tool's output on the PDF; `after` follows the file's name.
  std::string Run(const std::string& tool, const std::string& after = "") const {
    return Output(tool + " '" + path_ + "' " + after);
  }

 private:
  QTemporaryDir dir_;
  std::string path_;
};

class PdfOfOne : public ::testing::TestWithParam<NamedStatblock> {};

// A card on its own: pdftotext gives its lines and the footer, nothing else.
TEST_P(PdfOfOne, TextIsTheStatblock) {
  const SheetCard card(GetParam().statblock);
  const PdfFile pdf({&card, 1}, QPageSize::A4);
  EXPECT_EQ(Normalised(pdf.Run("pdftotext -layout", "-")),
            Normalised(CardText(GetParam().statblock) + FooterText(0, 1).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Golden, PdfOfOne, ::testing::ValuesIn(GoldenStatblocks()),
                         [](const auto& info) { return info.param.name; });

struct PageCase {
  QPageSize::PageSizeId size;
  const char* pdfinfo;
};

TEST(Pdf, SheetOnTheSizeAskedWithEveryFontEmbeddedAndEveryCardInOrder) {
  const std::vector<NamedStatblock> statblocks = GoldenStatblocks();
  std::vector<SheetCard> cards;
  for (const NamedStatblock& s : statblocks) cards.emplace_back(s.statblock);
  for (const PageCase& page : {PageCase{QPageSize::A4, "595 x 842 pts (A4)"},
                               PageCase{QPageSize::Letter, "612 x 792 pts (letter)"}}) {
    SCOPED_TRACE(page.pdfinfo);
    const PdfFile pdf(cards, page.size);
    const std::string info = pdf.Run("pdfinfo");
    EXPECT_NE(info.find(std::string("Page size:       ") + page.pdfinfo), std::string::npos)
        << info;
    // pdffonts: two heading lines, then a line a font, "emb" the third
    // column from the right.
    std::istringstream fonts(pdf.Run("pdffonts"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(fonts, row);) rows.push_back(row);
    ASSERT_GT(rows.size(), 2u);
    for (std::size_t i = 2; i < rows.size(); ++i) {
      EXPECT_TRUE(
          std::regex_search(rows[i], std::regex(" yes +(yes|no) +(yes|no) +[0-9]+ +[0-9]+ *$")))
          << "not embedded: " << rows[i];
    }
    // Every card's text whole, the cards in order.
    const std::string text = Normalised(pdf.Run("pdftotext", "-"));
    std::size_t from = 0;
    for (const NamedStatblock& s : statblocks) {
      const std::size_t at = text.find(Normalised(CardText(s.statblock)), from);
      ASSERT_NE(at, std::string::npos) << s.name << " not found whole after the cards before";
      from = at;
    }
  }
}

// The pages a print job asks for, as a print dialog sets them: a range,
// the last page first, copies collated or not.
TEST(PagesToPrint, TheRangeInItsOrderWithItsCopies) {
  struct Case {
    const char* name;
    int pages;
    const char* ranges;
    bool lastFirst;
    int copies;
    bool collate;
    std::vector<int> printed;
  };
  const Case cases[] = {
      {"all", 3, "", false, 1, true, {0, 1, 2}},
      {"a range", 26, "2-3", false, 1, true, {1, 2}},
      {"ranges", 6, "1,4-5", false, 1, true, {0, 3, 4}},
      {"a range past the end", 3, "2-9", false, 1, true, {1, 2}},
      {"only past the end", 1, "2-3", false, 1, true, {}},
      {"last first", 3, "", true, 1, true, {2, 1, 0}},
      {"collated", 3, "2-3", false, 2, true, {1, 2, 1, 2}},
      {"not collated", 3, "2-3", false, 2, false, {1, 1, 2, 2}},
      {"not collated, last first", 2, "", true, 3, false, {1, 1, 1, 0, 0, 0}},
      {"no copies asked is one", 1, "", false, 0, true, {0}},
  };
  for (const Case& c : cases) {
    const PageRun run{QPageRanges::fromString(QString::fromLatin1(c.ranges)), c.lastFirst, c.copies,
                      c.collate};
    EXPECT_EQ(PagesToPrint(c.pages, run), c.printed) << c.name;
  }
}

// The text pdftotext finds in the rectangle (layout units) of the first
// page, in the order it is drawn, without the bullets between notes.
std::string TextIn(const PdfFile& pdf, const QRectF& rect) {
  const QRect points =
      QRectF(rect.topLeft() / kUnitsPerPoint, rect.size() / kUnitsPerPoint).toAlignedRect();
  return Normalised(pdf.Run("pdftotext -raw -r 72 -f 1 -l 1 -x " + std::to_string(points.x()) +
                                " -y " + std::to_string(points.y()) + " -W " +
                                std::to_string(points.width()) + " -H " +
                                std::to_string(points.height()),
                            "- | sed 's/\xE2\x80\xA2/ /g'"));
}

// Nine poker cards fill one A4 page, and in each card's place pdftotext
// reads that card's lines in order, its stats two to a row.
TEST(Pdf, NinePokerCardsOnOneA4PageEachReadInOrder) {
  std::vector<Statblock> statblocks;
  for (int k = 1; k <= 9; ++k) statblocks.push_back(testing::Named("Zap " + std::to_string(k)));
  std::vector<SheetCard> cards;
  for (const Statblock& statblock : statblocks) cards.emplace_back(statblock);
  const SheetOptions options{CardSize::Poker, false};
  const PdfFile pdf(cards, QPageSize::A4, options);
  EXPECT_TRUE(std::regex_search(pdf.Run("pdfinfo"), std::regex("\nPages: +1\n")));
  const Sheet sheet = LayoutSheet(cards, QPageSize(QPageSize::A4), options);
  ASSERT_EQ(sheet.pages.size(), 1u);
  for (const Box& frame : sheet.pages[0].boxes) {
    if (frame.kind != BoxKind::Frame) continue;
    SCOPED_TRACE("card " + std::to_string(frame.card));
    const Statblock& statblock = statblocks[static_cast<std::size_t>(frame.card)];
    EXPECT_EQ(TextIn(pdf, frame.rect), Normalised(CardText(statblock)));
  }
}

// The QR code of a card, scanned from a 300 dpi picture of the page, is the
// code the card was given, on every size of card.
TEST(Pdf, QrCodeReadsBackTheCardsCode) {
  const Statblock pistol = testing::RunGolden("laser_pistol");
  for (const CardSizeRow& size : kCardSizes) {
    SCOPED_TRACE(std::string(size.name));
    SheetCard card(pistol);
    card.code = "ferrovane:1." + QString::fromUtf8(size.name.data(), size.name.size()) + "-" +
                QString(140, QLatin1Char('a')).replace(QLatin1String("aaa"), QLatin1String("b_9"));
    const PdfFile pdf({&card, 1}, QPageSize::A4, {size.size, true});
    EXPECT_EQ(pdf.Scan(), card.code.toStdString() + "\n");
  }
}

// The sample weapon and twenty random designs as poker cards: the codes
// scanned from the sheet are the designs' codes, each once.
TEST(Pdf, QrCodesOfRandomDesignsAreTheirDesignCodes) {
  std::vector<DesignInputs> designs{
      LoadDesignFile(std::filesystem::path(FERROVANE_SOURCE_DIR) / "docs/sample-weapon.design")
          .inputs};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    DesignForm form;
    form.Randomize(seed * 7919);
    designs.push_back(form.Inputs());
  }
  std::vector<Statblock> statblocks;
  for (const DesignInputs& inputs : designs) statblocks.push_back(RunDesign(inputs));
  std::vector<SheetCard> cards;
  std::multiset<std::string> want;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    SheetCard& card = cards.emplace_back(statblocks[i]);
    card.code = QString::fromStdString(DesignCode(designs[i]));
    want.insert(DesignCode(designs[i]));
  }
  const PdfFile pdf(cards, QPageSize::A4, {CardSize::Poker, true});
  std::multiset<std::string> got;
  std::istringstream scanned(pdf.Scan());
  for (std::string code; std::getline(scanned, code);) got.insert(code);
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace ferrovane::print
