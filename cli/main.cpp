// ferrovane-cli: designs weapons from design files, without the window.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"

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

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return Usage(std::cerr, 2);
  const std::string_view command = args.front();
  const std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") return Usage(std::cout, 0);
  if (command == "design") return ferrovane::cli::Design(rest);
  if (command == "fields") return ferrovane::cli::Fields(rest);
  if (command == "randomize") return ferrovane::cli::Randomize(rest);
  std::cerr << "ferrovane-cli: unknown command '" << command << "'\n\n";
  return Usage(std::cerr, 2);
}
