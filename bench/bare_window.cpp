// The yardstick of the window's start-up: a bare Qt window of the design
// window's size and place holding one memo where the statblock memo stands.
// It quits once its first frame is painted, as the design window's start-up
// probe (first_frame_main.cpp) does.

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
  new ferrovane::QuitAfterFirstFrame(window);
  window.show();
  return QApplication::exec();
}
