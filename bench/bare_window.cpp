// The yardstick of the window's start-up: a bare Qt window of the design
// window's size and place holding one memo where the statblock memo stands.

#include "bench/yardstick_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare window");
  return ferrovane::RunYardstickWindow(window);
}
