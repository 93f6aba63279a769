#include <iostream>

#include "cli_commands.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kRandomizeHelp =
    "Usage: ferrovane-cli randomize [--seed N] [FILE]\n"
    "\n"
    "Applies the fields of the design file FILE (if given; '-' reads standard input)\n"
    "as a user's changes, presses Randomize, and prints the resulting design: every\n"
    "field as a design file, then '# disabled:' with the disabled controls and\n"
    "'# MaxRoFLabel: ' with the label's text. With --seed N the random generator is\n"
    "seeded with N instead of the clock, so the output is reproducible.\n";

}  // namespace

int Randomize(const Args& args) {
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kRandomizeHelp;
      return 0;
    }
  }
  std::cerr << "ferrovane-cli randomize: not available in this build\n";
  return 2;
}

}  // namespace ferrovane::cli
