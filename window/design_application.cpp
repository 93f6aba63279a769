#include "window/design_application.h"

#include <QApplication>
#include <QProcess>

#include "window/application_icon.h"

namespace ferrovane {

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
  if (beforeShow) beforeShow(window);
  window.show();
  if (!files.isEmpty()) window.OpenFile(files.front());
  // A window holds one design: every further file opens in a window of its
  // own, as the desktop's "open with" of several files expects.
  for (const QString& file : files.mid(1)) {
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {file});
  }
  return QApplication::exec();
}

}  // namespace ferrovane
