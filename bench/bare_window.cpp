// The yardstick of the window's start-up: a bare Qt window of the design
// window's size and place holding one memo where the statblock memo stands.
// With FERROVANE_QUIT_AFTER_FIRST_FRAME=1 it quits once its first frame is
// painted, as the design window does.

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include "form_layout.h"

namespace {

// Posts a quit after the first paint of the window it watches.
class QuitAfterFirstPaint : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare window");
  window.move(ferrovane::kFormPosition);
  window.resize(ferrovane::kFormSize);
  auto* memo = new QPlainTextEdit(&window);
  memo->setGeometry(ferrovane::kStatblockMemoRect);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QuitAfterFirstPaint quitter;
  if (qEnvironmentVariableIntValue("FERROVANE_QUIT_AFTER_FIRST_FRAME") == 1) {
    window.installEventFilter(&quitter);
  }
  window.show();
  return QApplication::exec();
}
