#include "window/design_application.h"

int main(int argc, char* argv[]) {
  return ferrovane::RunDesignApplication(argc, argv);
}
