// ferrovane-cli: designs weapons from design files, without the window.

#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: ferrovane-cli <command> [options]\n"
    "\n"
    "Commands:\n"
    "  design [FILE]               run a design file and print its statblock\n"
    "  randomize [--seed N] [FILE] randomize a design and print it as a design file\n"
    "  fields                      list every control of a design file\n"
    "\n"
    "Run 'ferrovane-cli <command> --help' for a command's details.\n";

int Usage(std::ostream& out, int code) {
  out << kUsage;
  return code;
}

int Dispatch(const std::vector<std::string_view>& args) {
  if (args.empty()) return Usage(std::cerr, 2);
  const std::string_view command = args.front();
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") return Usage(std::cout, 0);
  if (command == "design") return ferrovane::cli::Design(rest);
  if (command == "fields") return ferrovane::cli::Fields(rest);
  if (command == "randomize") return ferrovane::cli::Randomize(rest);
  std::cerr << ferrovane::cli::EscapeControls("ferrovane-cli: unknown command '" +
                                              std::string(command) + "'")
            << "\n\n";
  return Usage(std::cerr, 2);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return ferrovane::cli::RunWithOutput(STDOUT_FILENO, [&args] { return Dispatch(args); });
}
