#include "window/design_application.h"

#include <QApplication>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "window/application_icon.h"
#include "window/design_code_text.h"
#include "window/recovery_copy.h"
#include "window/window_placement.h"

namespace ferrovane {

namespace {

// An operand as the desktop hands it over: a file:// link is its file, the
// bytes its escapes stand for (a name need not be UTF-8).
std::string LocalOperand(const std::string& operand) {
  if (!operand.starts_with("file:")) return operand;
  const QUrl url(QString::fromStdString(operand));
  if (!url.isLocalFile()) return operand;
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace

int RunDesignApplication(int argc, char* argv[],
                         const std::function<void(MainWindow&)>& beforeShow) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName("ferrovane");
  QApplication::setApplicationName("ferrovane");
  QApplication::setApplicationDisplayName("Ferrovane");
  QApplication::setDesktopFileName("org.ferrovane.Ferrovane");
  QApplication::setWindowIcon(ApplicationIcon());
  // The operands as their bytes (a file's name need not be UTF-8, which
  // QApplication::arguments() would turn to U+FFFD): Qt's own options are
  // gone from argv by now.
  const std::vector<std::string> files(argv + 1, argv + argc);
  QApplication::setStyle(CreateApplicationStyle());
  // The form's font for the whole application: no second font to load.
  QApplication::setFont(FormFont());
  MainWindow window;
  const int cascadeIndex = TakeCascadeIndex();
  window.Cascade(cascadeIndex);
  if (beforeShow) beforeShow(window);
  window.show();
  // A folder opens in the armoury; a design code or a file in the form.
  if (!files.empty()) {
    const std::string first = LocalOperand(files.front());
    std::error_code error;
    if (std::filesystem::is_directory(first, error)) {
      window.OpenFolder(QFile::decodeName(QByteArray::fromStdString(first)));
    } else if (const std::optional<QString> code =
                   DesignCodeInText(QString::fromStdString(first))) {
      window.OpenCode(*code);
    } else {
      window.OpenNativeFile(first);
    }
  }
  // A window holds one design: every further file opens in a window of its
  // own, as the desktop's "open with" of several files expects, each down
  // and to the right of the one before.
  for (std::size_t i = 1; i < files.size(); ++i)
    StartFurtherWindow(static_cast<int>(i), {files[i]});
  // A window started to restore a left copy restores it; the first window of
  // a start offers the copies left, their further windows after the files'.
  if (const QString handed = TakeHandedCopy(); !handed.isEmpty()) {
    window.RestoreLeftCopy(handed);
  } else if (cascadeIndex == 0) {
    window.OfferLeftCopies(static_cast<int>(std::max<std::size_t>(1, files.size())));
  }
  return QApplication::exec();
}

}  // namespace ferrovane
