// The application's icon on the form, as RunDesignApplication shows it: the
// very pixels of the 48 px PNG the desktop installs.

#include <QImage>
#include <QTimer>
#include <cstdio>
#include <string>

#include "window/design_application.h"

namespace ferrovane {
namespace {

// What is wrong with the form's icon: empty when nothing is.
std::string IconFault(const QIcon& icon) {
  const QSize size(48, 48);
  if (!icon.availableSizes().contains(size)) return "no 48 px icon";
  const QImage shown =
      icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage installed =
      QImage(FERROVANE_ICON_PNG).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (installed.size() != size) return "cannot read " FERROVANE_ICON_PNG;
  if (shown != installed) return "the icon shown is not " FERROVANE_ICON_PNG;
  return {};
}

}  // namespace
}  // namespace ferrovane

int main(int argc, char* argv[]) {
  std::string fault = "the form was never shown";
  const int code = ferrovane::RunDesignApplication(argc, argv, [&](ferrovane::TForm1& form) {
    fault = ferrovane::IconFault(form.windowIcon());
    QTimer::singleShot(0, &form, &QWidget::close);
  });
  if (!fault.empty()) std::fprintf(stderr, "FAIL %s\n", fault.c_str());
  if (code != 0) std::fprintf(stderr, "FAIL exit code %d\n", code);
  return fault.empty() && code == 0 ? 0 : 1;
}
