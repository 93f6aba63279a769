/*
 * Puts one shared event filter on the line, plain-text and rich-text edits below a widget. Before
 * Qt looks a key up among the shortcuts, it offers it to the focused widget as a ShortcutOverride.
 * The filter stops that offer when an enabled action has the key, so the edit cannot claim it.
 */
#include "window/shortcut_priority.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <utility>

namespace ferrovane {

namespace {

// Turns down, for the edits it watches, the keys of the actions'
// shortcuts, so that the shortcut map hands them to the actions.
class ShortcutPriority : public QObject {
 public:
  ShortcutPriority(QObject* parent, QList<QAction*> actions)
      : QObject(parent), actions_(std::move(actions)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : actions_) {
      // A disabled action leaves its key to the edit.
      if (action->isEnabled() && action->shortcuts().contains(pressed)) {
        event->ignore();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QList<QAction*> actions_;
};

}  // namespace

void GiveShortcutsPriority(QWidget* root, QList<QAction*> actions) {
  // Owned by `root`. Edits created under it after this call are not watched.
  auto* priority = new ShortcutPriority(root, std::move(actions));
  for (QWidget* edit : root->findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(edit) || qobject_cast<QPlainTextEdit*>(edit) ||
        qobject_cast<QTextEdit*>(edit)) {
      edit->installEventFilter(priority);
    }
  }
}

}  // namespace ferrovane
