// libFuzzer target: ferrovane-cli's commands through their own reading and
// writing. The first byte picks the command, where standard output goes and
// where the design file comes from; the rest is the file. Every run ends with
// one of the documented exit codes, a lost output is never a success, a
// message never carries a control character, and a design read from a file
// ends as the core says it does.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_io.h"
#include "cli/command_line.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane::fuzz {
namespace {

enum class Command { Design, DesignFromStdin, Randomize, Fields };
enum class Source { File, Folder, ClosedStdin, OverTheLimit };

struct Setup {
  Command command;
  bool fullDisk;
  Source source;
};

Setup ReadSetup(std::uint8_t byte) {
  return {static_cast<Command>(byte & 3), (byte & 4) != 0, static_cast<Source>(byte >> 3 & 3)};
}

[[noreturn]] void Fail(const std::string& what, const std::string& messages) {
  std::fprintf(stderr, "fault: %s\nmessages: %s\n", what.c_str(), messages.c_str());
  std::abort();
}

// The scratch places the runs read: one file rewritten each time, one folder.
struct Scratch {
  std::string file;
  std::string folder;
  int devNull;
  int devFull;
};

Scratch MakeScratch() {
  char folder[] = "/tmp/ferrovane-cli-fuzz-XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::abort();
  return Scratch{std::string(folder) + "/input.design", folder, ::open("/dev/null", O_WRONLY),
                 ::open("/dev/full", O_WRONLY)};
}

const Scratch& TheScratch() {
  static const Scratch scratch = MakeScratch();
  static const bool removedAtExit = std::atexit([] {
                                      ::unlink(TheScratch().file.c_str());
                                      ::rmdir(TheScratch().folder.c_str());
                                    }) == 0;
  (void)removedAtExit;
  return scratch;
}

void WriteFile(const std::string& path, std::string_view content, bool overTheLimit) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  if (!content.empty() && ::write(fd, content.data(), content.size()) < 0) std::abort();
  if (overTheLimit &&
      ::ftruncate(fd, static_cast<off_t>(kMaxDesignFileSize + 1 + content.size())) != 0) {
    std::abort();
  }
  ::close(fd);
}

// Standard input as the source gives it: the file, or closed.
void SetUpStdin(const Setup& setup, const std::string& path) {
  if (setup.source == Source::ClosedStdin) {
    ::close(STDIN_FILENO);
    return;
  }
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  if (fd != STDIN_FILENO) {
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
  }
}

// The command as a user types it, through the program's own command line.
int RunCommand(const Setup& setup, const std::string& path) {
  std::vector<const char*> argv = {"ferrovane-cli"};
  switch (setup.command) {
    case Command::Design:
      argv.insert(argv.end(), {"design", path.c_str()});
      break;
    case Command::DesignFromStdin:
      argv.push_back("design");
      break;
    case Command::Randomize:
      argv.insert(argv.end(), {"randomize", "--seed", "7", path.c_str()});
      break;
    case Command::Fields:
      argv.push_back("fields");
      break;
  }
  return cli::RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The exit code the core gives the design file.
int CoreCode(std::string_view content) {
  const DesignFile file = ReadDesignFile(content);
  if (file.error) return 2;
  return RunDesign(file.inputs).error ? 1 : 0;
}

void CheckMessages(const std::string& messages) {
  for (const char c : messages) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) {
      Fail("a control character in a message", messages);
    }
  }
}

void CheckCode(const Setup& setup, std::string_view content, int code,
               const std::string& messages) {
  const bool readsTheFile = setup.command != Command::Fields;
  const bool fileFromStdin = setup.command == Command::DesignFromStdin;
  const bool unreadable = (setup.source == Source::Folder && !fileFromStdin) ||
                          (setup.source == Source::ClosedStdin && fileFromStdin) ||
                          setup.source == Source::OverTheLimit;
  if (readsTheFile && unreadable) {
    if (code != 2 || messages.find("ferrovane-cli: cannot read ") != 0) {
      Fail("an unreadable file is not exit 2 with its message", messages);
    }
    return;
  }
  const bool designRuns = setup.command == Command::Design || fileFromStdin;
  const int fileCode =
      designRuns ? CoreCode(content) : (readsTheFile && ReadDesignFile(content).error ? 2 : 0);
  if (fileCode == 2) {
    if (code != 2) Fail("a bad design file is not exit 2", messages);
    return;
  }
  const int want = setup.fullDisk ? cli::kCannotFinish : fileCode;
  if (code != want) {
    Fail("exit " + std::to_string(code) + " where " + std::to_string(want) + " is due", messages);
  }
}

}  // namespace
}  // namespace ferrovane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrovane;
  using namespace ferrovane::fuzz;
  if (size == 0) return 0;
  const Setup setup = ReadSetup(data[0]);
  const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
  const Scratch& scratch = TheScratch();
  WriteFile(scratch.file, content, setup.source == Source::OverTheLimit);
  SetUpStdin(setup, scratch.file);
  const std::string& path = setup.source == Source::Folder ? scratch.folder : scratch.file;

  std::ostringstream messages;
  std::streambuf* const standardError = std::cerr.rdbuf(messages.rdbuf());
  const int code = cli::RunWithOutput(setup.fullDisk ? scratch.devFull : scratch.devNull,
                                      [&] { return RunCommand(setup, path); });
  std::cerr.rdbuf(standardError);
  CheckMessages(messages.str());
  CheckCode(setup, content, code, messages.str());
  return 0;
}
