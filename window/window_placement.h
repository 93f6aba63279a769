#pragma once

// Where a main window stands on its screen: its whole frame on the screen's
// available area, and further windows of the same start cascading down and
// to the right of the first. Every dialog keeps its frame on the area too.

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QScreen;

namespace ferrovane {

// How far each further window stands from the one before, and after how
// many windows the cascade starts again at the first one's place.
inline constexpr QPoint kCascadeStep{30, 30};
inline constexpr int kCascadeCycle = 10;

// The environment variable that hands a further window its place in the
// cascade: "1" for the first window after the first one, and so on.
inline constexpr auto kCascadeVariable = "FERROVANE_CASCADE";

// The screen's available area. At a scale of device pixels to logical ones
// that is not whole, the frame's thickness and the window's size are each
// rounded to whole logical pixels, and the frame may come out a device pixel
// or two larger than the sum: there the area keeps one logical pixel clear
// along each edge.
QRect UsableArea(const QScreen& screen);

// The frame, no larger than the area, moved onto it as far as it must.
QRect FitFrame(QRect frame, const QRect& available);

// The frame at its place, shrunk where it reaches past the area's right or
// bottom edge, as long as the area holds its top left corner.
QRect ShrinkOnto(QRect frame, const QRect& available);

// The frame of the `index`-th further window, the first window's frame
// being `first`: moved by the cascade's steps and shrunk onto the area.
QRect CascadeFrame(const QRect& first, int index, const QRect& available);

// The cascade index the environment hands this window, taken out of the
// environment so that no program started from here inherits it; 0 where
// there is none.
int TakeCascadeIndex();

// Keeps every dialog of the application (Find, Explore, the print preview,
// help, each message box) on the available area of its screen, its frame
// included, as the main window keeps itself: shrunk to the area where it is
// larger, and moved onto it, when it is shown and again whenever it moves or
// changes size, as when the window manager frames it. Installed once on the
// application; later calls do nothing.
void KeepDialogsOnScreen();

// Starts the program again, with `arguments` (their bytes as they are: a
// file's name need not be UTF-8), as the `index`-th further window of this
// start, in `environment` (this one's unless given); true when it started.
// It is not waited for, but reaped when it ends.
bool StartFurtherWindow(int index, const std::vector<std::string>& arguments,
                        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

}  // namespace ferrovane
