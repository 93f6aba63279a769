// The design window as bench/startup.py times it: the program itself, quitting
// once its first frame is painted.

#include "design_application.h"
#include "quit_after_first_frame.h"

int main(int argc, char* argv[]) {
  return ferrovane::RunDesignApplication(
      argc, argv, [](ferrovane::TForm1& form) { new ferrovane::QuitAfterFirstFrame(form); });
}
