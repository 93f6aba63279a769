// ferrovane-screenshot [--menu TITLE] [--dark] [--armoury DIR] [--explore AXES] OUT.png
// [DESIGN_FILE]: shows the main window, with the design file opened and
// "Design" pressed when one is given, the menu of that title open and the
// armoury on DIR when asked, and writes what the screen shows of the window
// (with --explore, of Explore Variants over the axes NAME=VALUES;NAME=VALUES)
// to OUT.png. With --dark the application takes a
// dark palette, as a desktop's dark colour scheme gives it; Qt's own -style
// option picks the style.

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstdio>

#include "window/armoury_view.h"
#include "window/explore_dialog.h"
#include "window/main_window.h"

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

bool OpenMenu(QMenuBar& bar, const QString& title) {
  for (QAction* menu : bar.actions()) {
    if (QString(menu->text()).remove(u'&') == title) {
      bar.setActiveAction(menu);
      return true;
    }
  }
  return false;
}

// The window as the screen shows it, menus open over it included.
QPixmap Shoot(QWidget& window) {
  const QRect frame = window.frameGeometry();
  QPixmap shot =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  return shot.isNull() ? window.grab() : shot;
}

// A dark palette of the kind a desktop's dark scheme gives.
QPalette DarkPalette() {
  const QColor text(0xf0, 0xf0, 0xf0);
  QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(group, role, text);
  }
  palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  return palette;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName("Ferrovane");
  // The font the application runs with (window/design_application.cpp).
  QApplication::setFont(ferrovane::FormFont());
  QCommandLineParser parser;
  parser.addOption({"menu", "Opens the menu of this title.", "TITLE"});
  parser.addOption({"dark", "Shows the window in a dark palette."});
  parser.addOption({"armoury", "Shows the folder's designs in the armoury.", "DIR"});
  parser.addOption({"explore", "Shows Explore Variants over the axes.", "AXES"});
  parser.addPositionalArgument("OUT.png", "The picture to write.");
  parser.addPositionalArgument("DESIGN_FILE", "A design file to open and design.", "[DESIGN_FILE]");
  parser.process(application);
  const QStringList files = parser.positionalArguments();
  if (files.isEmpty() || files.size() > 2) {
    std::fputs(
        "Usage: ferrovane-screenshot [--menu TITLE] [--dark] [--armoury DIR] [--explore AXES] "
        "OUT.png "
        "[DESIGN_FILE]\n",
        stderr);
    return 2;
  }
  if (parser.isSet("dark")) QApplication::setPalette(DarkPalette());
  ferrovane::MainWindow window;
  const auto report = [](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return QMessageBox::Ok;
  };
  window.SetMessagePresenter(report);
  window.Form().SetErrorPresenter(
      [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
  if (files.size() == 2) {
    if (!window.OpenFile(files[1])) return 2;
    window.Form().DesignButtonClick();
  }
  window.show();
  WaitUntilShown(window);
  if (parser.isSet("armoury")) {
    window.OpenFolder(parser.value("armoury"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000 && window.Armoury()->Model().Loading()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    WaitUntilShown(window);
  }
  if (parser.isSet("menu")) {
    if (!OpenMenu(*window.menuBar(), parser.value("menu"))) {
      std::fprintf(stderr, "no menu %s\n", qPrintable(parser.value("menu")));
      return 2;
    }
    WaitUntilShown(window);
  }
  QWidget* shown = &window;
  if (parser.isSet("explore")) {
    ferrovane::ExploreDialog* explorer = window.Explorer();
    explorer->SetVaried(parser.value("explore").split(u';'));
    explorer->show();
    if (!explorer->Explore()) {
      std::fprintf(stderr, "%s\n", qPrintable(explorer->Status()));
      return 2;
    }
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000 && explorer->Running()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    WaitUntilShown(*explorer);
    shown = explorer;
  }
  if (!Shoot(*shown).save(files[0], "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(files[0]));
    return 1;
  }
  return 0;
}
