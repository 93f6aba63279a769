// ferrovane-cli code: the design codes of design files.

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/cli_io.h"
#include "cli/command.h"
#include "formats/design_code.h"

namespace ferrovane::cli {

namespace {

// Turns each input design into its code, one a line on standard output. Declare registers the
// operand list and returns a body that runs once the command line is parsed; Codes then loads the
// inputs in order, prints a line for each one read and returns the exit code.
constexpr std::string_view kHelp =
    "Usage: ferrovane-cli code [FILE...]\n"
    "\n"
    "Prints the design code of each design file (FILE, or standard input when FILE\n"
    "is absent or '-'), one a line: 'ferrovane:1.' and letters, digits, '-' and\n"
    "'_', the design in one line of text to paste into a chat, a forum or a link.\n"
    "Every command that takes a design file takes a code in its place, and the\n"
    "window opens one (Edit > Paste Design Code, or 'ferrovane CODE'). A code\n"
    "holds the controls that differ from their start values: the same design\n"
    "always gives the same code, and the code gives exactly the design.\n"
    "\n"
    "A word that starts with 'ferrovane:' is read as a code; a file of such a\n"
    "name is reached as './ferrovane:...'. 'ferrovane-cli design --format design\n"
    "CODE' writes a code back as a design file.\n"
    "\n"
    "Exit codes: 0 every code printed; 2 a design file or code cannot be read\n"
    "(reported on standard error with its name, the others still printed) or\n"
    "the command line is wrong.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli code laser.design\n"
    "  ferrovane-cli design \"$(ferrovane-cli code laser.design)\"\n"
    "  ferrovane-cli design --format design ferrovane:1.... > laser.design\n";

// An input that cannot be loaded sets the code to 2 and is passed over, and nothing sets it back
// to 0: for a, b and c with b unreadable, the codes of a and c are printed and 2 is returned.
int Codes(const std::vector<std::string>& operands) {
  const std::vector<std::string> files =
      operands.empty() ? std::vector<std::string>{"-"} : operands;
  const bool several = files.size() > 1;
  int code = 0;
  DesignFile file;
  for (const std::string& path : files) {
    if (!LoadInput(path, several ? path + ": " : "", file)) {
      code = 2;
      continue;
    }
    std::cout << DesignCode(file.inputs) << '\n';
  }
  return code;
}

CommandBody Declare(CommandOptions& app) {
  // The body runs after Declare has returned and the parser fills the vector in between, so both
  // share it; a local vector would be gone by then.
  auto files = std::make_shared<std::vector<std::string>>();
  app.List(*files, "files");
  return [files] { return Codes(*files); };
}

}  // namespace

extern const Command kCodeCommand{"code", "code [FILE...]",
                                  "print the design codes of design files", kHelp, Declare};

}  // namespace ferrovane::cli
