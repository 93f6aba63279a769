#include "window/design_application.h"

#include <QApplication>

#include "window/application_icon.h"

namespace ferrovane {

int RunDesignApplication(int argc, char* argv[], const std::function<void(TForm1&)>& beforeShow) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("ferrovane");
  QApplication::setApplicationDisplayName("Ferrovane");
  QApplication::setDesktopFileName("org.ferrovane.Ferrovane");
  QApplication::setWindowIcon(ApplicationIcon());
  // The form's font for the whole application: no second font to load.
  QApplication::setFont(FormFont());
  TForm1 form;
  if (beforeShow) beforeShow(form);
  form.show();
  return QApplication::exec();
}

}  // namespace ferrovane
