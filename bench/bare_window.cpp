// The yardstick of the window's start-up: a bare Qt window of the design
// window's size and place holding one memo where the statblock memo stands.
// With FERROVANE_QUIT_AFTER_FIRST_FRAME=1 it quits once its first frame is
// painted, as the design window does.

#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include "form_layout.h"
#include "quit_after_first_frame.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare window");
  window.move(ferrovane::kFormPosition);
  window.resize(ferrovane::kFormSize);
  auto* memo = new QPlainTextEdit(&window);
  memo->setGeometry(ferrovane::kStatblockMemoRect);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const ferrovane::QuitAfterFirstFrame quitAfterFirstFrame(window);
  window.show();
  return QApplication::exec();
}
