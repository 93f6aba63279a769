/*
 * Computes window frames as plain rectangles, without touching a window. FitFrame keeps a frame
 * inside an area by moving it, while CascadeFrame keeps the stepped position and lets ShrinkOnto
 * give up size instead.
 */
#include "window/window_placement.h"

#include <QScreen>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace ferrovane {

QRect UsableArea(const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  const QRect available = screen.availableGeometry();
  return ratio == std::floor(ratio) ? available : available.adjusted(1, 1, -1, -1);
}

QRect FitFrame(QRect frame, const QRect& available) {
  // Cutting the size first keeps each clamp's lower bound from exceeding its upper one, which
  // std::clamp requires.
  frame.setSize(frame.size().boundedTo(available.size()));
  // QRect's right() is left + width - 1, hence the + 1: in an area 0 to 1919, an 800 wide frame
  // goes no further than 1120.
  frame.moveTo(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()),
               std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
  return frame;
}

QRect ShrinkOnto(QRect frame, const QRect& available) {
  // With the corner past the right or bottom edge, the cut would turn the rectangle inside out.
  if (available.contains(frame.topLeft())) {
    frame.setRight(std::min(frame.right(), available.right()));
    frame.setBottom(std::min(frame.bottom(), available.bottom()));
  }
  return frame;
}

QRect CascadeFrame(const QRect& first, int index, const QRect& available) {
  // Index 10 gives the first frame again, unshrunk; 13 stands three steps away.
  if (index % kCascadeCycle == 0) return first;
  return ShrinkOnto(first.translated(kCascadeStep * (index % kCascadeCycle)), available);
}

int TakeCascadeIndex() {
  bool ok = false;
  const int index = qEnvironmentVariableIntValue(kCascadeVariable, &ok);
  qunsetenv(kCascadeVariable);
  return ok && index > 0 ? index : 0;
}

}  // namespace ferrovane
