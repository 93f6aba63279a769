// ferrovane-cli: designs weapons from design files, without the window.

#include <unistd.h>

#include <csignal>

#include "cli/cli_io.h"
#include "cli/command_line.h"
#include "formats/standard_descriptors.h"

int main(int argc, char** argv) {
  ferrovane::OpenClosedStandardDescriptors();
  // Output to a closed pipe ends the program at once and quietly, as a
  // filter's does, even when started with SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  // The streams stay synchronised with C's stdio: standard output goes
  // through the command's own buffer (RunWithOutput), and unsynchronising
  // them would allocate six stream buffers at start (about 100 KB, 7 page
  // faults) that nothing uses.
  return ferrovane::cli::RunWithOutput(
      STDOUT_FILENO, [argc, argv] { return ferrovane::cli::RunCommandLine(argc, argv); });
}
