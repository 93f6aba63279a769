#include "window/application_icon.h"

#include <QString>
#include <array>

// A static library's resources are registered only when named.
static void RegisterIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace ferrovane {

QIcon ApplicationIcon() {
  RegisterIconResources();
  constexpr std::array kSizes{48, 256};
  QIcon icon;
  for (int size : kSizes) {
    icon.addFile(QStringLiteral(":/icons/org.ferrovane.Ferrovane-%1.png").arg(size),
                 QSize(size, size));
  }
  return icon;
}

}  // namespace ferrovane
