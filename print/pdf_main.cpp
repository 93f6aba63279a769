// ferrovane-pdf: the renderer of ferrovane-cli, a program of its own so that
// the CLI's other commands start without loading Qt. Reads cards (or a
// weapon table) from standard input as ferrovane-cli hands them over and
// writes the sheet of the cards (or the table) as a PDF to standard
// output, or the first card as a PNG image.

#include <unistd.h>

#include <QGuiApplication>
#include <QPageSize>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/standard_descriptors.h"
#include "print/card_sizes.h"
#include "print/sheet_paint.h"
#include "print/statblock_stream.h"
#include "print/table_layout.h"

namespace {

constexpr std::string_view kUsage =
    "usage: ferrovane-pdf [--page a4|letter] [--card poker|index35|index46|a6|page]\n"
    "                     [--qr|--no-qr] [--table|--png] [--title TEXT] < STREAM > OUT";

struct PageChoice {
  std::string_view name;
  QPageSize::PageSizeId size;
};
constexpr PageChoice kPages[] = {{"a4", QPageSize::A4}, {"letter", QPageSize::Letter}};

// What the arguments ask for: the paper (the locale's when none), the
// cards' size and QR codes, and whether the stream is a table to draw or
// a card to draw as an image.
struct Arguments {
  std::optional<QPageSize::PageSizeId> page;
  ferrovane::print::CardSize card = ferrovane::print::CardSize::Page;
  std::optional<bool> qr;
  bool table = false;
  bool png = false;
  std::optional<QString> title;  // the document's; none: the weapon's name of one card
};

std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
    if (word == "--page") {
      const auto* page = std::ranges::find(kPages, value, &PageChoice::name);
      if (page == std::end(kPages)) return std::nullopt;
      arguments.page = page->size;
      ++i;
    } else if (word == "--card") {
      const ferrovane::print::CardSizeRow* card = ferrovane::print::FindCardSize(value);
      if (!card) return std::nullopt;
      arguments.card = card->size;
      ++i;
    } else if (word == "--qr" || word == "--no-qr") {
      arguments.qr = word == "--qr";
    } else if (word == "--table") {
      arguments.table = true;
    } else if (word == "--png") {
      arguments.png = true;
    } else if (word == "--title" && i + 1 < argc) {
      arguments.title = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (arguments.table && arguments.png) return std::nullopt;
  return arguments;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  auto left = static_cast<std::size_t>(bytes.size());
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Qt's notes about its set-up (no runtime folder, say) are no concern of
// the CLI's user; only its critical messages are passed on.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::cerr << "ferrovane-pdf: " << message.toStdString() << '\n';
  }
}

int Fail(std::string_view message, int code) {
  std::cerr << "ferrovane-pdf: " << message << '\n';
  return code;
}

// The document's title: the one asked for, else the weapon's name of a
// single card, else `otherwise`.
QString Title(const Arguments& arguments, const std::vector<ferrovane::print::StreamCard>& cards,
              const QString& otherwise) {
  if (arguments.title) return *arguments.title;
  if (cards.size() != 1) return otherwise;
  const std::string_view name = cards.front().statblock.lines.Name();
  return name.empty() ? otherwise
                      : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The drawing the stream asks for, as bytes: the table's pages, the first
// card's image, or the cards' pages.
QByteArray Draw(const Arguments& arguments, const std::string& input) {
  namespace print = ferrovane::print;
  const QPageSize paper = arguments.page ? QPageSize(*arguments.page) : print::LocalePageSize();
  if (arguments.table) {
    const print::StreamTable streamed = print::ReadTable(input);
    print::WeaponTable table;
    for (const std::string& title : streamed.header)
      table.header.push_back(QString::fromStdString(title));
    for (const print::StreamTableRow& row : streamed.rows) {
      print::WeaponTableRow& out = table.rows.emplace_back();
      for (const std::string& cell : row.cells) out.cells.push_back(QString::fromStdString(cell));
      for (const std::string& note : row.notes) out.notes.push_back(QString::fromStdString(note));
    }
    return print::SheetPdf(print::LayoutTable(table, paper),
                           Title(arguments, {}, QStringLiteral("Ferrovane weapons")));
  }
  const std::vector<print::StreamCard> streamed = print::ReadCards(input);
  std::vector<print::SheetCard> cards;
  cards.reserve(streamed.size());
  for (const print::StreamCard& card : streamed) {
    print::SheetCard& out = cards.emplace_back(card.statblock);
    out.untitled = QString::fromStdString(card.untitled);
    out.code = QString::fromStdString(card.code);
  }
  const print::SheetOptions options{arguments.card,
                                    arguments.qr.value_or(arguments.card != print::CardSize::Page)};
  const print::Sheet sheet = print::LayoutSheet(cards, paper, options);
  if (arguments.png) return print::PngBytes(print::CardImage(sheet, 0));
  return print::SheetPdf(sheet, Title(arguments, streamed, QStringLiteral("Ferrovane statblocks")));
}

}  // namespace

int main(int argc, char** argv) {
  ferrovane::OpenClosedStandardDescriptors();
  std::signal(SIGPIPE, SIG_DFL);
  const std::optional<Arguments> arguments = ParseArguments(argc, argv);
  if (!arguments) {
    std::cerr << kUsage << '\n';
    return 2;
  }
  // Fonts need a platform, not a display: without one chosen by the user,
  // the offscreen platform, which works everywhere.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtMessage);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  const std::string input(std::istreambuf_iterator<char>(std::cin), {});
  // The stream ends at a failed read as at its end: told apart here.
  if (std::ferror(stdin) != 0) {
    return Fail(std::string("cannot read the statblocks: ") + std::strerror(errno), 3);
  }
  QByteArray drawn;
  try {
    drawn = Draw(*arguments, input);
  } catch (const ferrovane::print::StreamError& error) {
    return Fail(error.what(), 2);
  }
  const char* what = arguments->png ? "image" : "PDF";
  if (drawn.isEmpty()) return Fail(std::string("cannot draw the ") + what, 3);
  if (!WriteAll(STDOUT_FILENO, drawn)) {
    return Fail(std::string("cannot write the ") + what + ": " + std::strerror(errno), 3);
  }
  return 0;
}
