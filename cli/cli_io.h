#pragma once

// The CLI's reading and writing: design files read through the one loader,
// standard output checked to the last byte, and messages safe for a terminal.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/design_file.h"

namespace ferrovane::cli {

// The exit code when the output cannot be written or memory runs out.
inline constexpr int kCannotFinish = 3;

// Reads the design file FILE, or standard input for "-" or no file; nullopt
// after reporting the failure on standard error: "cannot read FILE: reason",
// or the file's bad line after `prefix`.
std::optional<DesignFile> LoadInput(std::optional<std::string_view> path,
                                    std::string_view prefix = {});

// The same into `file`, reused from file to file: false after reporting the
// failure.
bool LoadInput(std::optional<std::string_view> path, std::string_view prefix, DesignFile& file);

// The text with control characters (C0, DEL and C1) written as \xHH, so that
// a message quoting a file's bytes cannot steer the terminal.
std::string EscapeControls(std::string_view text);

// Writes the message, escaped, and a line end to standard error.
void ReportError(std::string_view message);

// Runs a command with standard output going to fd through a buffer that
// keeps the first write error; that failed write ends the command (the
// stream throws). The command's exit code, or kCannotFinish after a message
// when the output was not all written or memory ran out.
int RunWithOutput(int fd, const std::function<int()>& command);

}  // namespace ferrovane::cli
