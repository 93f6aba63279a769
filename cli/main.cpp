// ferrovane-cli: designs weapons from design files, without the window.

#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/cli_io.h"
#include "cli/command_line.h"

int main(int argc, char** argv) {
  // Output to a closed pipe ends the program at once and quietly, as a
  // filter's does, even when started with SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  std::ios::sync_with_stdio(false);
  return ferrovane::cli::RunWithOutput(
      STDOUT_FILENO, [argc, argv] { return ferrovane::cli::RunCommandLine(argc, argv); });
}
