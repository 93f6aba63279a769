#pragma once

// A program timed from spawn to exit, once per iteration of a benchmark,
// its output to /dev/null: what the benchmarks of the headless tool and of
// its PDF route measure.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace ferrovane::bench {

// A program to start again and again: words[0] is its path, the rest its
// arguments; its output goes to /dev/null.
class Spawner {
 public:
  explicit Spawner(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  ~Spawner() { posix_spawn_file_actions_destroy(&actions_); }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;

  const std::string& Program() const { return words_.front(); }

  // Runs it once to its exit: false when it did not run or exited above 1
  // (a stopped design is 1).
  bool Run() {
    pid_t child = 0;
    int status = 0;
    return posix_spawn(&child, argv_[0], &actions_, nullptr, argv_.data(), environ) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
  }

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  posix_spawn_file_actions_t actions_;
};

// The program started once an iteration, from spawn to exit.
inline void TimeSpawns(benchmark::State& state, std::vector<std::string> words) {
  Spawner program(std::move(words));
  for (auto _ : state) {
    if (!program.Run()) {
      state.SkipWithError((program.Program() + " did not run").c_str());
      break;
    }
  }
}

}  // namespace ferrovane::bench
