/*
 * Runs the clipboard and selection commands of a menu on the focused text edit of one window.
 * Application focus changes choose the target, which stays in place while the focus passes through
 * the menu bar or leaves the window. The commands come from one table that drives creation,
 * enabling and triggering alike. A line edit's selection is kept when the focus goes to the menu
 * bar and put back before a command is enabled or run.
 */
#include "window/edit_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <utility>

namespace ferrovane {

namespace {

// A line edit or a plain text edit, seen through what the commands ask.
struct TextEdit {
  QLineEdit* line = nullptr;
  QPlainTextEdit* plain = nullptr;

  // At most one of the two casts succeeds; a null widget or one of another kind leaves both
  // pointers null.
  static TextEdit Of(QWidget* widget) {
    return {qobject_cast<QLineEdit*>(widget), qobject_cast<QPlainTextEdit*>(widget)};
  }
  // Must hold before the other members are called: with line null they dereference plain
  // unchecked.
  explicit operator bool() const { return line || plain; }

  bool Changeable() const { return line ? !line->isReadOnly() : !plain->isReadOnly(); }
  bool HasSelection() const {
    return line ? line->hasSelectedText() : plain->textCursor().hasSelection();
  }
  bool HasText() const { return line ? !line->text().isEmpty() : !plain->document()->isEmpty(); }
  void Cut() const { line ? line->cut() : plain->cut(); }
  void Copy() const { line ? line->copy() : plain->copy(); }
  void Paste() const { line ? line->paste() : plain->paste(); }
  void SelectAll() const { line ? line->selectAll() : plain->selectAll(); }
};

bool ClipboardHasText() {
  return !QGuiApplication::clipboard()->text().isEmpty();
}

struct Command {
  const char* name;
  const char* text;
  QKeySequence::StandardKey key;
  void (TextEdit::*apply)() const;
  bool (*can)(const TextEdit& edit);
  // Takes text from the clipboard: able to only while it holds some.
  bool pastes = false;
};

// Static storage matters here: the triggered handlers keep references to these entries beyond the
// constructor.
constexpr Command kCommands[] = {
    {"CutAction", "Cu&t", QKeySequence::Cut, &TextEdit::Cut,
     [](const TextEdit& edit) { return edit.Changeable() && edit.HasSelection(); }},
    {"CopyAction", "&Copy", QKeySequence::Copy, &TextEdit::Copy,
     [](const TextEdit& edit) { return edit.HasSelection(); }},
    {"PasteAction", "&Paste", QKeySequence::Paste, &TextEdit::Paste,
     [](const TextEdit& edit) { return edit.Changeable(); }, true},
    {"SelectAllAction", "Select &All", QKeySequence::SelectAll, &TextEdit::SelectAll,
     [](const TextEdit& edit) { return edit.HasText(); }},
};

// Positions in the table also index actions_, so a fifth command stops the build here until the
// count is changed too.
static_assert(std::size(kCommands) == std::tuple_size_v<std::array<QAction*, 4>>);

}  // namespace

EditCommands::EditCommands(QWidget* window, QMenu* menu, std::function<void()> pasteElsewhere)
    : QObject(window), window_(window), pasteElsewhere_(std::move(pasteElsewhere)) {
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    const Command& command = kCommands[i];
    QAction* action = menu->addAction(command.text);
    action->setObjectName(command.name);
    action->setShortcuts(command.key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    connect(action, &QAction::triggered, this, [this, &command] {
      RestoreSelection();
      // The enabled state is refreshed only on focus changes and when the menu opens, so the
      // condition is tested again on the edit as it is now.
      if (const TextEdit edit = TextEdit::Of(edit_); edit && command.can(edit)) {
        (edit.*command.apply)();
      } else if (!edit && command.pastes && pasteElsewhere_) {
        pasteElsewhere_();
      }
    });
    actions_[i] = action;
  }
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateEnabled(true); });
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

void EditCommands::FocusChanged(QWidget* now) {
  // The menu bar and its menus take the focus on their way to a command,
  // and the window gives it up while another one is active.
  if (!now || !window_->isAncestorOf(now) || qobject_cast<QMenuBar*>(now)) return;
  // Focus on a widget that is no text edit clears the target, which leaves only pasting elsewhere
  // possible.
  QWidget* edit = TextEdit::Of(now) ? now : nullptr;
  if (edit != edit_) {
    if (edit_) edit_->removeEventFilter(this);
    if (edit) edit->installEventFilter(this);
    edit_ = edit;
    // The kept start and length are offsets into the previous edit's text and mean nothing in
    // another.
    keptSelection_.reset();
  }
  UpdateEnabled(false);
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event) {
  auto* line = qobject_cast<QLineEdit*>(watched);
  if (line && watched == edit_) {
    const auto reason = event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn
                            ? static_cast<QFocusEvent*>(event)->reason()
                            : Qt::OtherFocusReason;
    if (event->type() == QEvent::FocusOut && reason == Qt::MenuBarFocusReason &&
        line->hasSelectedText()) {
      // The filter sees the event before the line edit does, while the selection the edit drops on
      // losing the focus is still there.
      keptSelection_ = Selection{line->selectionStart(), line->selectionLength()};
    } else if (event->type() == QEvent::FocusIn) {
      RestoreSelection();
    }
  }
  return QObject::eventFilter(watched, event);
}

void EditCommands::RestoreSelection() {
  auto* line = qobject_cast<QLineEdit*>(edit_);
  if (line && keptSelection_ && !line->hasSelectedText()) {
    line->setSelection(keptSelection_->start, keptSelection_->length);
  }
  // Dropped even when not applied: a selection made since then wins over the kept one.
  keptSelection_.reset();
}

void EditCommands::UpdateEnabled(bool askClipboard) {
  // Comes first because Cut and Copy are enabled by the selection, which would otherwise read as
  // empty while the menu is open.
  RestoreSelection();
  const TextEdit edit = TextEdit::Of(edit_);
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    const Command& command = kCommands[i];
    const bool acts = edit ? command.can(edit) : command.pastes && pasteElsewhere_;
    // Without askClipboard, Paste stays enabled whatever the clipboard holds; its content is read
    // only as the menu opens.
    actions_[i]->setEnabled(acts && (!command.pastes || !askClipboard || ClipboardHasText()));
  }
}

}  // namespace ferrovane
