#pragma once

// Edit > Cut, Copy, Paste and Select All: the standard commands on the text
// edit that has the focus in a window (a line edit or the statblock memo),
// or had it when a menu took the focus. Paste with no edit to take the text
// may be given to the window itself (a design code pasted on the window).

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace ferrovane {

class EditCommands : public QObject {
 public:
  // The commands' actions, added to `menu`, with the platform's keys; they
  // act on the edits within `window`, and Paste calls `pasteElsewhere` (when
  // given) while no edit has the focus.
  EditCommands(QWidget* window, QMenu* menu, std::function<void()> pasteElsewhere = {});

  // Each command enabled where it can act on the edit (none without one,
  // so that their keys are free for the window's other widgets, but Paste
  // where it pastes elsewhere): Cut and Copy with text selected, Cut and
  // Paste on an edit the user may change, Select All with text in the edit;
  // and, where `askClipboard`, Paste only with text on the clipboard. The menu asks as it opens:
  // asking is a round trip to the display server, too slow for every change of the focus.
  void UpdateEnabled(bool askClipboard);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FocusChanged(QWidget* now);
  // A line edit drops its selection when the menu bar takes the focus from
  // the keyboard (Alt): the selection is kept here and given back to the
  // edit when a command acts on it or the focus comes back.
  void RestoreSelection();

  QWidget* window_;
  std::function<void()> pasteElsewhere_;
  QPointer<QWidget> edit_;
  struct Selection {
    int start;
    int length;
  };
  std::optional<Selection> keptSelection_;
  std::array<QAction*, 4> actions_{};
};

}  // namespace ferrovane
