#include "window/design_application.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "window/application_icon.h"
#include "window/design_code_text.h"
#include "window/recovery_copy.h"
#include "window/window_placement.h"

namespace ferrovane {

namespace {

// An operand as the desktop hands it over: a file:// link is its file.
QString LocalOperand(const QString& operand) {
  const QUrl url(operand);
  return url.isLocalFile() ? url.toLocalFile() : operand;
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
  const QStringList files = QApplication::arguments().mid(1);
  QApplication::setStyle(CreateApplicationStyle());
  // The form's font for the whole application: no second font to load.
  QApplication::setFont(FormFont());
  MainWindow window;
  const int cascadeIndex = TakeCascadeIndex();
  window.Cascade(cascadeIndex);
  if (beforeShow) beforeShow(window);
  window.show();
  // A folder opens in the armoury; a design code or a file in the form.
  if (!files.isEmpty()) {
    const QString first = LocalOperand(files.front());
    if (QFileInfo(first).isDir()) {
      window.OpenFolder(first);
    } else if (const std::optional<QString> code = DesignCodeInText(first)) {
      window.OpenCode(*code);
    } else {
      window.OpenFile(first);
    }
  }
  // A window holds one design: every further file opens in a window of its
  // own, as the desktop's "open with" of several files expects, each down
  // and to the right of the one before.
  for (qsizetype i = 1; i < files.size(); ++i) StartFurtherWindow(static_cast<int>(i), {files[i]});
  // A window started to restore a left copy restores it; the first window of
  // a start offers the copies left, their further windows after the files'.
  if (const QString handed = TakeHandedCopy(); !handed.isEmpty()) {
    window.RestoreLeftCopy(handed);
  } else if (cascadeIndex == 0) {
    window.OfferLeftCopies(static_cast<int>(std::max<qsizetype>(1, files.size())));
  }
  return QApplication::exec();
}

}  // namespace ferrovane
