#pragma once

// With FERROVANE_QUIT_AFTER_FIRST_FRAME=1 in the environment, a program quits
// as soon as its window has painted its first frame, so that its start-up
// can be timed from process start to exit (bench/startup.py).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace ferrovane {

class QuitAfterFirstFrame : public QObject {
 public:
  // Watches `window` when the environment asks for it.
  explicit QuitAfterFirstFrame(QWidget& window) {
    if (qEnvironmentVariableIntValue("FERROVANE_QUIT_AFTER_FIRST_FRAME") == 1) {
      window.installEventFilter(this);
    }
  }

  // The window's own paint comes first in a frame; the quit is queued behind
  // the painting of its children and the flush to the screen.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace ferrovane
