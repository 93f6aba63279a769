#include <QApplication>

#include "design_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("ferrovane");
  QApplication::setApplicationDisplayName("Ferrovane");
  QApplication::setDesktopFileName("org.ferrovane.Ferrovane");
  ferrovane::TForm1 form;
  form.show();
  return QApplication::exec();
}
