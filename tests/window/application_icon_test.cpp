// The application's icon on the form, as RunDesignApplication shows it: both
// sizes the desktop installs, read from the program's own resources.

#include <QImage>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "window/design_application.h"

namespace ferrovane {
namespace {

// What is wrong with the form's icon: nothing when the list is empty.
std::vector<std::string> IconFaults(const QIcon& icon) {
  std::vector<std::string> faults;
  for (int size : {48, 256}) {
    const QSize square(size, size);
    if (!icon.availableSizes().contains(square)) {
      faults.push_back("no " + std::to_string(size) + " px icon");
      continue;
    }
    const QImage image = icon.pixmap(square).toImage();
    if (image.size() != square) {
      faults.push_back("the " + std::to_string(size) + " px icon does not load");
      continue;
    }
    // The tile fills the middle; the corners outside its rounding are clear.
    if (qAlpha(image.pixel(size / 2, size / 2)) != 255 || qAlpha(image.pixel(0, 0)) != 0) {
      faults.push_back("the " + std::to_string(size) + " px icon is not the tile");
    }
  }
  return faults;
}

}  // namespace
}  // namespace ferrovane

int main(int argc, char* argv[]) {
  std::vector<std::string> faults{"the form was never shown"};
  const int code = ferrovane::RunDesignApplication(argc, argv, [&](ferrovane::TForm1& form) {
    faults = ferrovane::IconFaults(form.windowIcon());
    QTimer::singleShot(0, &form, &QWidget::close);
  });
  for (const std::string& fault : faults) std::fprintf(stderr, "FAIL %s\n", fault.c_str());
  if (code != 0) std::fprintf(stderr, "FAIL exit code %d\n", code);
  return faults.empty() && code == 0 ? 0 : 1;
}
