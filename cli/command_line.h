#pragma once

namespace ferrovane::cli {

// Parses the command line, runs the command it names and returns the exit code.
int RunCommandLine(int argc, const char* const* argv);

}  // namespace ferrovane::cli
