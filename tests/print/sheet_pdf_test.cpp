// The PDF of a sheet as poppler's tools read it: the page size asked for,
// every font embedded, and the text of every card, found by pdftotext, the
// statblock's lines word for word.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// The card's text in reading order: its lines, then a stopped run's mark
// and message.
std::string CardText(const Statblock& statblock) {
  std::string text;
  for (std::string_view line : statblock.lines) text += std::string(line) + '\n';
  if (statblock.error) text += std::string(kStoppedMark) + ' ' + *statblock.error + '\n';
  return text;
}

class PdfFile {
 public:
  PdfFile(std::span<const SheetCard> cards, QPageSize::PageSizeId size)
      : path_(dir_.filePath("sheet.pdf").toStdString()) {
    QFile file(QString::fromStdString(path_));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray pdf = CardsPdf(cards, QPageSize(size), "Sheet");
    EXPECT_FALSE(pdf.isEmpty());
    file.write(pdf);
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
  const SheetCard card{&GetParam().statblock, {}};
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
  for (const NamedStatblock& s : statblocks) cards.push_back({&s.statblock, {}});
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

}  // namespace
}  // namespace ferrovane::print
