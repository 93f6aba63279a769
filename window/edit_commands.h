#pragma once

// Edit > Cut, Copy, Paste and Select All: the standard commands on the text
// edit that has the focus in a window (a line edit or the statblock memo),
// or had it when a menu took the focus.

#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace ferrovane {

class EditCommands : public QObject {
 public:
  // The commands' actions, added to `menu`, with the platform's keys; they
  // act on the edits within `window`.
  EditCommands(QWidget* window, QMenu* menu);

  // Each command enabled where it can act on the edit: Cut and Copy with
  // text selected, Cut and Paste on an edit the user may change, Paste
  // with text on the clipboard, Select All with text in the edit. Done as
  // the menu opens: asking for the clipboard's text is a round trip to the
  // display server, too slow for every change of the focus. The keys reach
  // an edit's own commands before the menu's.
  void UpdateEnabled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FocusChanged(QWidget* now);
  // A line edit drops its selection when the menu bar takes the focus from
  // the keyboard (Alt): the selection is kept here and given back to the
  // edit when a command acts on it or the focus comes back.
  void RestoreSelection();

  QWidget* window_;
  QPointer<QWidget> edit_;
  struct Selection {
    int start;
    int length;
  };
  std::optional<Selection> keptSelection_;
  std::array<QAction*, 4> actions_{};
};

}  // namespace ferrovane
