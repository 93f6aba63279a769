// ferrovane-pdf: the PDF renderer of ferrovane-cli, a program of its own so
// that the CLI's other commands start without loading Qt. Reads statblocks
// from standard input as ferrovane-cli hands them over and writes the
// sheet of their cards as a PDF to standard output.

#include <unistd.h>

#include <QGuiApplication>
#include <QPageSize>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/sheet_paint.h"
#include "print/statblock_stream.h"

namespace {

constexpr std::string_view kUsage =
    "usage: ferrovane-pdf [--page a4|letter] < STATBLOCKS > OUT.pdf";

struct PageChoice {
  std::string_view name;
  QPageSize::PageSizeId size;
};
constexpr PageChoice kPages[] = {{"a4", QPageSize::A4}, {"letter", QPageSize::Letter}};

// The page size the arguments ask for, the locale's when none; nothing
// when they are not understood.
std::optional<std::optional<QPageSize::PageSizeId>> PageArgument(int argc, char** argv) {
  if (argc == 1) return std::optional<QPageSize::PageSizeId>();
  if (argc != 3 || std::string_view(argv[1]) != "--page") return std::nullopt;
  for (const PageChoice& page : kPages) {
    if (page.name == argv[2]) return page.size;
  }
  return std::nullopt;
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

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_DFL);
  const auto page = PageArgument(argc, argv);
  if (!page) {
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
  std::vector<ferrovane::Statblock> statblocks;
  try {
    statblocks = ferrovane::print::ReadStatblocks(input);
  } catch (const ferrovane::print::StreamError& error) {
    return Fail(error.what(), 2);
  }
  std::vector<ferrovane::print::SheetCard> cards;
  cards.reserve(statblocks.size());
  for (const ferrovane::Statblock& statblock : statblocks) cards.push_back({&statblock, {}});
  const QPageSize size = page->has_value() ? QPageSize(**page) : ferrovane::print::LocalePageSize();
  const QByteArray pdf =
      ferrovane::print::CardsPdf(cards, size, QStringLiteral("Ferrovane statblocks"));
  if (pdf.isEmpty()) return Fail("cannot draw the PDF", 3);
  if (!WriteAll(STDOUT_FILENO, pdf)) {
    return Fail(std::string("cannot write the PDF: ") + std::strerror(errno), 3);
  }
  return 0;
}
