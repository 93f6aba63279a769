#pragma once

// The application's icon on the window: the 48 px rendering of
// icons/org.ferrovane.Ferrovane.svg, built into the program. The desktop takes
// its larger sizes from the installed icon theme.

#include <QIcon>

namespace ferrovane {

QIcon ApplicationIcon();

}  // namespace ferrovane
