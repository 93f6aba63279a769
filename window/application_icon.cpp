#include "window/application_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

// A static library's resources are registered only when named.
static void RegisterIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace ferrovane {

namespace {

// The pixels as they are, RGBA bytes row by row (scripts/icons.sh writes
// them): decoding a PNG would first load every image format plugin.
constexpr int kIconSize = 48;
constexpr const char* kIconPixels = ":/icons/org.ferrovane.Ferrovane-48.rgba";

}  // namespace

QIcon ApplicationIcon() {
  RegisterIconResources();
  const QByteArray pixels = QResource(kIconPixels).uncompressedData();
  if (pixels.size() != kIconSize * kIconSize * 4) return {};
  const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), kIconSize, kIconSize,
                     QImage::Format_RGBA8888);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace ferrovane
