// The design window as bench/startup.py times it: the program itself, quitting
// once its first frame is painted.

#include "bench/quit_after_first_frame.h"
#include "window/design_application.h"

int main(int argc, char* argv[]) {
  return ferrovane::RunDesignApplication(argc, argv, [](ferrovane::MainWindow& window) {
    new ferrovane::QuitAfterFirstFrame(window);
  });
}
