#pragma once

// The application's icon, as the desktop shows it: the PNGs rendered from
// icons/org.ferrovane.Ferrovane.svg, built into the program.

#include <QIcon>

namespace ferrovane {

// The icon in every size the program carries (48 and 256 pixels square).
// The images are read only when a size is first drawn.
QIcon ApplicationIcon();

}  // namespace ferrovane
