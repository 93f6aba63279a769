#pragma once

// The CLI's reading and writing: input read whole up to a limit, standard
// output checked to the last byte, and messages safe for a terminal.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ferrovane::cli {

// The largest design file read: a form's worth of text many times over.
inline constexpr std::size_t kMaxDesignFileSize = std::size_t{16} << 20;

// The exit code when the output cannot be written or memory runs out.
inline constexpr int kCannotFinish = 3;

// Reads FILE, or standard input for "-" or no file; nullopt after reporting
// the failure on standard error.
std::optional<std::string> ReadInput(std::optional<std::string_view> path);

// The text with control characters (C0, DEL and C1) written as \xHH, so that
// a message quoting a file's bytes cannot steer the terminal.
std::string EscapeControls(std::string_view text);

// Writes the message, escaped, and a line end to standard error.
void ReportError(std::string_view message);

// Runs a command with standard output going to fd through a buffer that
// keeps the first write error. The command's exit code, or kCannotFinish
// after a message when the output was not all written or memory ran out.
int RunWithOutput(int fd, const std::function<int()>& command);

}  // namespace ferrovane::cli
