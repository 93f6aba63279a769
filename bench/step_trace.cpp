// step_trace OUT PROGRAM [ARGUMENT...]: runs the program one instruction at
// a time and writes to OUT, one a line in hexadecimal, the address (from the
// start of the program's file as mapped) of each instruction of the
// program's own file, in the order they first ran. scripts/order-cli-start
// turns them into the order of the CLI's functions at start.

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Range {
  unsigned long low = 0;
  unsigned long high = 0;
};

// The span of the mappings of the file `path` in process `pid`.
Range MappingsOf(pid_t pid, const std::string& path) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  Range range;
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t name = line.find('/');
    if (name == std::string::npos || line.compare(name, std::string::npos, path) != 0) continue;
    unsigned long low = 0;
    unsigned long high = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &low, &high) != 2) continue;
    if (range.low == 0) range.low = low;
    range.high = high;
  }
  return range;
}

[[noreturn]] void RunTraced(char** argv) {
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  ::execv(argv[0], argv);
  std::_Exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: step_trace OUT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  char program[PATH_MAX];
  if (::realpath(argv[2], program) == nullptr) {
    std::perror(argv[2]);
    return 2;
  }
  const pid_t pid = ::fork();
  if (pid == 0) RunTraced(argv + 2);
  int status = 0;
  ::waitpid(pid, &status, 0);  // stopped at its exec
  if (!WIFSTOPPED(status)) {
    std::fprintf(stderr, "step_trace: %s did not start\n", argv[2]);
    return 2;
  }
  const Range range = MappingsOf(pid, program);
  std::unordered_set<unsigned long> seen;
  std::vector<unsigned long> order;
  for (;;) {
    user_regs_struct registers{};
    ::ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
    const unsigned long at = registers.rip;
    if (at >= range.low && at < range.high && seen.insert(at).second) {
      order.push_back(at - range.low);
    }
    if (::ptrace(PTRACE_SINGLESTEP, pid, nullptr, nullptr) < 0) break;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
  }
  std::FILE* const out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  for (const unsigned long offset : order) std::fprintf(out, "%lx\n", offset);
  return std::fclose(out) == 0 ? 0 : 2;
}
