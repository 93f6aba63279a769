#include "cli/pdf_sheet.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string_view>

#include "cli/cli_io.h"
#include "design/run_design.h"
#include "formats/file_names.h"
#include "formats/user_file.h"
#include "print/statblock_stream.h"

#ifndef FERROVANE_PRIVATE_DIR
#error "FERROVANE_PRIVATE_DIR must name the folder of the PDF renderer below the prefix"
#endif

extern char** environ;

namespace ferrovane::cli {

namespace {

constexpr std::string_view kRenderer = "ferrovane-pdf";

std::string ErrnoText() {
  return std::strerror(errno);
}

std::string Quoted(const std::string& path) {
  return "'" + DisplayFileName(path) + "'";
}

// The renderer beside this program's own executable (the build tree), or
// else in the private folder of the prefix the program is installed in.
std::optional<std::string> RendererPath() {
  std::string self(4096, '\0');
  const ssize_t size = readlink("/proc/self/exe", self.data(), self.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= self.size()) {
    ReportError("ferrovane-cli: cannot find the PDF renderer: " + ErrnoText());
    return std::nullopt;
  }
  self.resize(static_cast<std::size_t>(size));
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  const std::string beside = folder + std::string(kRenderer);
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return folder + "../" FERROVANE_PRIVATE_DIR "/" + std::string(kRenderer);
}

// The statblocks of the files, one after the other as the renderer reads
// them; the exit code of the runs so far in `code`. Nothing when a file
// cannot be read.
std::optional<std::string> RunDesigns(const std::vector<std::string>& files, int& code) {
  const bool several = files.size() > 1;
  std::string stream;
  bool allRead = true;
  for (const std::string& path : files) {
    const std::string prefix = several ? path + ": " : "";
    const std::optional<DesignFile> file = LoadInput(path, prefix);
    if (!file) {
      allRead = false;
      continue;
    }
    const Statblock statblock = RunDesign(file->inputs);
    print::WriteStatblock(stream, statblock);
    if (statblock.error) {
      ReportError(prefix + *statblock.error + ".");
      code = std::max(code, 1);
    }
  }
  if (!allRead) return std::nullopt;
  return stream;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Starts the renderer reading `stream` on its standard input and writing
// the PDF to `out`; its exit status, or nothing after a message when it
// could not be started.
std::optional<int> Render(const std::string& renderer, const PdfOptions& options,
                          std::string_view stream, int out) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    ReportError("ferrovane-cli: cannot start the PDF renderer: " + ErrnoText());
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  std::vector<std::string> words = {renderer};
  if (options.page) words.insert(words.end(), {"--page", *options.page});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, renderer.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[0]);
  if (spawned != 0) {
    close(pipeFds[1]);
    ReportError("ferrovane-cli: cannot start the PDF renderer '" + renderer +
                "': " + std::strerror(spawned));
    return std::nullopt;
  }
  // A renderer that ends early is told by its exit status, not by SIGPIPE.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  WriteAll(pipeFds[1], stream);
  close(pipeFds[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The exit code for the renderer's status: its own message is on standard
// error already. Where its output was a closed pipe, this program ends as
// the renderer did, quietly.
int RendererCode(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
  if (WIFSIGNALED(status))
    ReportError("ferrovane-cli: the PDF renderer stopped: " +
                std::string(strsignal(WTERMSIG(status))));
  return kCannotFinish;
}

}  // namespace

int DesignPdf(const PdfOptions& options) {
  if (!options.output && isatty(STDOUT_FILENO)) {
    ReportError(
        "ferrovane-cli: design: a PDF is not written to a terminal; give -o OUT.pdf or redirect "
        "standard output");
    return 2;
  }
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  int code = 0;
  const std::optional<std::string> stream = RunDesigns(files, code);
  if (!stream) return 2;
  const std::optional<std::string> renderer = RendererPath();
  if (!renderer) return kCannotFinish;
  std::cout.flush();
  if (!options.output) {
    const std::optional<int> status = Render(*renderer, options, *stream, STDOUT_FILENO);
    return status ? std::max(code, RendererCode(*status)) : kCannotFinish;
  }
  // The renderer writes the new file beside the old one, which it replaces
  // once written whole.
  UserFileWrite file(*options.output);
  const auto cannotWrite = [&] {
    ReportError("ferrovane-cli: cannot write " + Quoted(*options.output) + ": " + file.Reason());
    return kCannotFinish;
  };
  if (file.Failed()) return cannotWrite();
  const std::optional<int> status = Render(*renderer, options, *stream, file.fd());
  if (!status) return kCannotFinish;
  const int rendered = RendererCode(*status);
  if (rendered != 0) return rendered;
  if (!file.Commit()) return cannotWrite();
  return code;
}

}  // namespace ferrovane::cli
