/*
 * Fits window frames to a screen, applies that to dialogs through an event filter on the
 * application, and starts further windows as processes of their own. A dialog's show, move or
 * resize leads through FitDialog to FitFrame. The cascade index crosses processes in the
 * environment: StartFurtherWindow writes it, TakeCascadeIndex reads and removes it, and
 * CascadeFrame turns an index into an offset.
 */
#include "window/window_placement.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QScreen>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <thread>

namespace ferrovane {

QRect UsableArea(const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  const QRect available = screen.availableGeometry();
  // At a ratio of 1.5 an area of 1920 by 1040 becomes 1918 by 1038; at 2 it stays whole.
  return ratio == std::floor(ratio) ? available : available.adjusted(1, 1, -1, -1);
}

QRect FitFrame(QRect frame, const QRect& available) {
  // The size is cut first, because std::clamp needs its upper bound no lower than its lower one.
  frame.setSize(frame.size().boundedTo(available.size()));
  // QRect's right() is left + width - 1, hence the + 1: on an area from 0 to 1919, a frame 400
  // wide can start at 1520 at most.
  frame.moveTo(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()),
               std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
  return frame;
}

QRect ShrinkOnto(QRect frame, const QRect& available) {
  if (available.contains(frame.topLeft())) {
    // Moves only the edge: a frame 400 wide at 1600 ends at 1919 instead of 1999, and is 320 wide.
    frame.setRight(std::min(frame.right(), available.right()));
    frame.setBottom(std::min(frame.bottom(), available.bottom()));
  }
  return frame;
}

QRect CascadeFrame(const QRect& first, int index, const QRect& available) {
  // Index 12 stands 2 steps, or 60 pixels, down and right; 10 and 20 return to the first place,
  // unshrunk.
  if (index % kCascadeCycle == 0) return first;
  return ShrinkOnto(first.translated(kCascadeStep * (index % kCascadeCycle)), available);
}

int TakeCascadeIndex() {
  bool ok = false;
  const int index = qEnvironmentVariableIntValue(kCascadeVariable, &ok);
  qunsetenv(kCascadeVariable);
  // A missing, non-numeric, zero or negative value gives 0, as does a second call, the variable
  // being gone.
  return ok && index > 0 ? index : 0;
}

namespace {

// The thickness of the frame around a window; before the window manager has
// framed a dialog, that of the window it stands over.
QSize FrameMargins(const QWidget& window) {
  const QSize margins = window.frameGeometry().size() - window.size();
  if (!margins.isNull() || window.parentWidget() == nullptr) return margins;
  const QWidget& parent = *window.parentWidget()->window();
  return parent.frameGeometry().size() - parent.size();
}

void FitDialog(QDialog& dialog) {
  if (dialog.screen() == nullptr || dialog.isMaximized() || dialog.isFullScreen()) return;
  const QSize margins = FrameMargins(dialog);
  // Built from size and margins, since the dialog's own frameGeometry may not include a frame yet.
  const QRect frame(dialog.frameGeometry().topLeft(), dialog.size() + margins);
  const QRect fitted = FitFrame(frame, UsableArea(*dialog.screen()));
  // The resize and move below send events that come back through the filter; this return ends that
  // round.
  if (fitted == frame) return;
  // resize takes the size without the frame, while move takes the frame's corner, so only the size
  // loses the margins.
  dialog.resize(fitted.size() - margins);
  dialog.move(fitted.topLeft());
}

class DialogsOnScreen : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isVisible()) {
        FitDialog(*dialog);
      }
    }
    // False lets the event go on to the dialog; true would swallow it.
    return false;
  }
};

}  // namespace

void KeepDialogsOnScreen() {
  constexpr auto kName = "DialogsOnScreen";
  // The filter is recognised by its object name among the application's children, so the
  // QApplication must exist before this call.
  if (qApp->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* filter = new DialogsOnScreen(qApp);
  filter->setObjectName(kName);
  qApp->installEventFilter(filter);
}

bool StartFurtherWindow(int index, const std::vector<std::string>& arguments,
                        QProcessEnvironment environment) {
  // The environment is a copy, so this process's own variables stay unchanged.
  environment.insert(kCascadeVariable, QString::number(index));
  std::vector<std::string> words = {
      QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables;
  for (const QString& variable : environment.toStringList()) {
    variables.push_back(QFile::encodeName(variable).toStdString());
  }
  // posix_spawn rather than QProcess, which would hand each argument over
  // as a QString's UTF-8.
  const auto pointers = [](std::vector<std::string>& texts) {
    // The pointers lead into the strings' own buffers, so `words` and `variables` must stay
    // unchanged until the spawn returns; the null entry ends each list.
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
  };
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(variables);
  pid_t child = 0;
  if (posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    return false;
  }
  // Without the wait, an ended child would remain a zombie while this process runs; the detached
  // thread does it without blocking the caller.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace ferrovane
