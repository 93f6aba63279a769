#include "cli/pdf_sheet.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "cli/cli_io.h"
#include "design/run_design.h"
#include "formats/design_code.h"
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

// The name a card without a name of its own is headed by: its file's, without
// the folder and the suffix; none for standard input and a design code.
std::string Untitled(const std::string& path) {
  if (path == "-" || IsDesignCode(path)) return {};
  return std::filesystem::path(path).stem().string();
}

// The cards of the files, each a stream as the renderer reads it; the exit
// code of the runs so far in `code`. Nothing when a file cannot be read.
std::optional<std::vector<std::string>> RunDesigns(const std::vector<std::string>& files,
                                                   int& code) {
  const bool several = files.size() > 1;
  std::vector<std::string> streams;
  bool allRead = true;
  for (const std::string& path : files) {
    const std::string prefix = several ? DisplayFileName(path) + ": " : "";
    const std::optional<DesignFile> file = LoadInput(path, prefix);
    if (!file) {
      allRead = false;
      continue;
    }
    const Statblock statblock = RunDesign(file->inputs);
    print::WriteCard(streams.emplace_back(), statblock, Untitled(path), DesignCode(file->inputs));
    if (statblock.error) {
      ReportError(prefix + *statblock.error + ".");
      code = std::max(code, 1);
    }
  }
  if (!allRead) return std::nullopt;
  return streams;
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
std::optional<int> Render(const std::string& renderer, const std::vector<std::string>& arguments,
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
  words.insert(words.end(), arguments.begin(), arguments.end());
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

// The title of a sheet of several files: the name of the folder they are
// all in; none for one file (the renderer names its weapon), for standard
// input, or for files from several folders.
std::optional<std::string> SheetTitle(const std::vector<std::string>& files) {
  if (files.size() < 2) return std::nullopt;
  std::optional<std::string> folder;
  for (const std::string& file : files) {
    if (file == "-") return std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) return std::nullopt;
    const std::string name = absolute.parent_path().filename().string();
    if (folder && *folder != name) return std::nullopt;
    folder = name;
  }
  return folder;
}

// The renderer's options for what is asked.
std::vector<std::string> RendererArguments(const RenderOptions& options) {
  std::vector<std::string> words;
  if (options.page) words.insert(words.end(), {"--page", *options.page});
  if (options.card) words.insert(words.end(), {"--card", *options.card});
  if (options.qr) words.emplace_back(*options.qr ? "--qr" : "--no-qr");
  return words;
}

// The stream drawn by the renderer into the file `output`, replaced once
// written whole, or to standard output; the renderer's exit code.
int RenderTo(const std::vector<std::string>& arguments, std::string_view stream,
             const std::optional<std::string>& output) {
  const std::optional<std::string> renderer = RendererPath();
  if (!renderer) return kCannotFinish;
  std::cout.flush();
  if (!output) {
    const std::optional<int> status = Render(*renderer, arguments, stream, STDOUT_FILENO);
    return status ? RendererCode(*status) : kCannotFinish;
  }
  // The renderer writes the new file beside the old one, which it replaces
  // once written whole.
  UserFileWrite file(*output);
  const auto cannotWrite = [&] {
    ReportError("ferrovane-cli: cannot write " + Quoted(*output) + ": " + file.Reason());
    return kCannotFinish;
  };
  if (file.Failed()) return cannotWrite();
  const std::optional<int> status = Render(*renderer, arguments, stream, file.fd());
  if (!status) return kCannotFinish;
  const int rendered = RendererCode(*status);
  if (rendered != 0) return rendered;
  if (!file.Commit()) return cannotWrite();
  return 0;
}

// No drawing goes to a terminal: false, after a message, when it would.
bool NotToATerminal(const std::optional<std::string>& output, std::string_view command,
                    std::string_view what, std::string_view suffix) {
  if (output || !isatty(STDOUT_FILENO)) return true;
  ReportError("ferrovane-cli: " + std::string(command) + ": " + std::string(what) +
              " is not written to a terminal; give -o OUT." + std::string(suffix) +
              " or redirect standard output");
  return false;
}

// Each design's image into the folder, as its file's name with ".png".
int ImagesInto(const std::string& folder, const std::vector<std::string>& files,
               const std::vector<std::string>& streams, const std::vector<std::string>& arguments) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    ReportError("ferrovane-cli: design: -o '" + folder +
                "' is not a folder; images of several designs go into one");
    return 2;
  }
  int code = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // An image of standard input or of a code is named by its place.
    const std::string own = Untitled(files[i]);
    const std::string name = own.empty() ? "design-" + std::to_string(i + 1) : own;
    const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    code = std::max(code, RenderTo(arguments, streams[i], path));
  }
  return code;
}

}  // namespace

int DesignPdf(const PdfOptions& options) {
  const std::string_view what = options.png ? "a PNG image" : "a PDF";
  if (!NotToATerminal(options.render.output, "design", what, options.png ? "png" : "pdf")) {
    return 2;
  }
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  int code = 0;
  const std::optional<std::vector<std::string>> streams = RunDesigns(files, code);
  if (!streams) return 2;
  RenderOptions render = options.render;
  // An image for a chat is a poker card unless asked otherwise.
  if (options.png && !render.card) render.card = "poker";
  std::vector<std::string> arguments = RendererArguments(render);
  if (const std::optional<std::string> title = SheetTitle(files); title && !options.png) {
    arguments.insert(arguments.end(), {"--title", *title});
  }
  if (!options.png) {
    std::string stream;
    for (const std::string& card : *streams) stream += card;
    const int rendered = RenderTo(arguments, stream, options.render.output);
    return rendered != 0 ? rendered : code;
  }
  arguments.emplace_back("--png");
  if (files.size() > 1) {
    if (!options.render.output) {
      ReportError("ferrovane-cli: design: the images of several designs need -o DIR");
      return 2;
    }
    return std::max(code, ImagesInto(*options.render.output, files, *streams, arguments));
  }
  const int rendered = RenderTo(arguments, streams->front(), options.render.output);
  return rendered != 0 ? rendered : code;
}

int TablePdf(const print::StreamTable& table, const RenderOptions& options) {
  if (!NotToATerminal(options.output, "table", "a PDF", "pdf")) return 2;
  std::string stream;
  print::WriteTable(stream, table);
  std::vector<std::string> arguments = RendererArguments(options);
  arguments.emplace_back("--table");
  return RenderTo(arguments, stream, options.output);
}

}  // namespace ferrovane::cli
