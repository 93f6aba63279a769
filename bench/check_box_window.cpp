// For scale beside the bare window: the bare window with 190 plain check
// boxes ("Item N", in the default style) around its memo.

#include <QCheckBox>
#include <iterator>

#include "bench/yardstick_window.h"

namespace {

constexpr int kCheckBoxes = 190;
constexpr int kRows = 32;
constexpr int kRowHeight = 17;
constexpr int kColumnWidth = 140;
// Three columns left of the memo, three right of it.
constexpr int kColumnLefts[] = {8, 160, 312, 820, 972, 1124};
static_assert(std::size(kColumnLefts) * kRows >= kCheckBoxes);

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Check box window");
  for (int i = 0; i < kCheckBoxes; ++i) {
    auto* box = new QCheckBox(QString("Item %1").arg(i + 1), &window);
    box->setGeometry(kColumnLefts[i / kRows], 8 + (i % kRows) * kRowHeight, kColumnWidth,
                     kRowHeight);
  }
  return ferrovane::RunYardstickWindow(window);
}
