#include <QApplication>

#include "design_window.h"
#include "quit_after_first_frame.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("ferrovane");
  QApplication::setApplicationDisplayName("Ferrovane");
  QApplication::setDesktopFileName("org.ferrovane.Ferrovane");
  // The form's font for the whole application: no second font to load.
  QApplication::setFont(ferrovane::FormFont());
  ferrovane::TForm1 form;
  const ferrovane::QuitAfterFirstFrame quitAfterFirstFrame(form);
  form.show();
  return QApplication::exec();
}
