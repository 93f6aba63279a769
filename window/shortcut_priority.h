#pragma once

// Window shortcuts that an edit's own key bindings would take: on X11 a
// line edit moves to the end of the line on Ctrl+E, where the window's
// Export Statblock has its shortcut. Given priority, such a key reaches the
// window's action from every edit of the form.

#include <QList>

class QAction;
class QWidget;

namespace ferrovane {

// Gives the actions' shortcuts priority over the key bindings of every
// text edit under `root`.
void GiveShortcutsPriority(QWidget* root, QList<QAction*> actions);

}  // namespace ferrovane
