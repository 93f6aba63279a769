#include "window/design_application.h"

#include <QApplication>
#include <cstdio>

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
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 2) {
    std::fputs("Usage: ferrovane [FILE]\n", stderr);
    return 2;
  }
  QApplication::setStyle(CreateApplicationStyle());
  // The form's font for the whole application: no second font to load.
  QApplication::setFont(FormFont());
  MainWindow window;
  if (beforeShow) beforeShow(window);
  window.show();
  if (arguments.size() == 2) window.OpenFile(arguments[1]);
  return QApplication::exec();
}

}  // namespace ferrovane
