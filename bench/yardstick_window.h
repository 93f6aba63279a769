#pragma once

// The windows bench/startup.py times the design window against: a window of
// the design window's size and place with one memo where the statblock memo
// stands, quitting once its first frame is painted, as the design window's
// start-up probe (first_frame_main.cpp) does.

#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include "bench/quit_after_first_frame.h"
#include "window/form_layout.h"

namespace ferrovane {

// Places `window`, adds the memo to what it holds, shows it and runs the
// application until its first frame is painted.
inline int RunYardstickWindow(QWidget& window) {
  window.move(kFormPosition);
  window.resize(kFormSize);
  auto* memo = new QPlainTextEdit(&window);
  memo->setGeometry(kStatblockMemoRect);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  new QuitAfterFirstFrame(window);
  window.show();
  return QApplication::exec();
}

}  // namespace ferrovane
