#include <cstdio>
#include <string_view>

#include "formats/standard_descriptors.h"
#include "window/design_application.h"

#ifndef FERROVANE_VERSION
#error "FERROVANE_VERSION must name the program's version"
#endif

namespace {

// The options answered on standard output before any window is made.
struct ConsoleAnswer {
  std::string_view option;
  std::string_view text;
};

constexpr ConsoleAnswer kConsoleAnswers[] = {
    {"--version", "ferrovane " FERROVANE_VERSION "\n"},
    {"--help",
     "usage: ferrovane [FILE|DIR|CODE]...\n"
     "The design window; FILE, a design file, or CODE, a design code\n"
     "(ferrovane:1....), opens in the form, DIR, a folder, in the armoury, and\n"
     "each further one in a window of its own.\n"
     "  --version  print the version and exit\n"
     "  --help     print this help and exit\n"},
};

// Exit 0 once the text is out, 3 (as ferrovane-cli) when it cannot be written.
int Answer(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char* argv[]) {
  ferrovane::OpenClosedStandardDescriptors();
  if (argc == 2) {
    for (const ConsoleAnswer& answer : kConsoleAnswers) {
      if (answer.option == argv[1]) return Answer(answer.text);
    }
  }
  return ferrovane::RunDesignApplication(argc, argv);
}
