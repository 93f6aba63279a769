// ferrovane-screenshot OUT.png [DESIGN_FILE]: shows the design window, with
// the fields of the design file entered and "Design" pressed when one is
// given, and writes what the screen shows of the window to OUT.png.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstdio>

#include "form/design_form.h"
#include "formats/design_file.h"
#include "window/design_window.h"

namespace {

// Runs the event loop until the window is on screen and painted.
void WaitUntilShown(QWidget& window) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 5000 && !window.windowHandle()->isExposed()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  timer.restart();
  while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName("Ferrovane");
  if (argc < 2 || argc > 3) {
    std::fputs("Usage: ferrovane-screenshot OUT.png [DESIGN_FILE]\n", stderr);
    return 2;
  }
  ferrovane::TForm1 window;
  window.SetErrorPresenter(
      [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
  if (argc == 3) {
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", argv[2]);
      return 2;
    }
    const ferrovane::DesignFile design = ferrovane::ReadDesignFile(file.readAll().toStdString());
    if (design.error) {
      std::fprintf(stderr, "%s\n", design.error->c_str());
      return 2;
    }
    ferrovane::ApplyAsUserChanges(design.fields, window.Model());
    window.DesignButtonClick();
  }
  window.show();
  WaitUntilShown(window);
  QPixmap shot = window.screen()->grabWindow(window.winId());
  if (shot.isNull()) shot = window.grab();
  if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
