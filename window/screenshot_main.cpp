// ferrovane-screenshot [--dark] OUT.png [DESIGN_FILE]: shows the design
// window, with the fields of the design file entered and "Design" pressed
// when one is given, and writes what the screen shows of the window to
// OUT.png. With --dark the application takes a dark palette, as a desktop's
// dark colour scheme gives it; Qt's own -style option picks the style.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <string_view>

#include "formats/design_file.h"
#include "window/design_window.h"

namespace {

using ferrovane::ControlKind;
using ferrovane::DesignForm;
using ferrovane::FieldValue;

void Enter(DesignForm& form, const FieldValue& field) {
  switch (field.spec->kind) {
    case ControlKind::Text:
      form.SetText(field.spec->id, field.text);
      break;
    case ControlKind::Flag:
      form.SetFlag(field.spec->id, field.flag);
      break;
    case ControlKind::Choice:
      form.SetChoice(field.spec->id, field.choice);
      break;
  }
}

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

// A dark palette of the kind a desktop's dark scheme gives.
QPalette DarkPalette() {
  const QColor text(0xf0, 0xf0, 0xf0);
  QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Active, role, text);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
  palette.setColor(QPalette::Inactive, QPalette::Text, text);
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
  palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  return palette;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName("Ferrovane");
  if (argc > 1 && std::string_view(argv[1]) == "--dark") {
    QApplication::setPalette(DarkPalette());
    --argc;
    ++argv;
  }
  if (argc < 2 || argc > 3) {
    std::fputs("Usage: ferrovane-screenshot [--dark] OUT.png [DESIGN_FILE]\n", stderr);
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
    for (const FieldValue& field : design.fields) Enter(window.Model(), field);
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
