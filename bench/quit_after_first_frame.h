#pragma once

// Quits the application as soon as a window has painted its first frame, so
// that a start-up can be timed from process start to exit (bench/startup.py).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace ferrovane {

class QuitAfterFirstFrame : public QObject {
 public:
  // Watches `window`, which owns it.
  explicit QuitAfterFirstFrame(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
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
