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
#include <vector>

extern char** environ;

namespace ferrovane::bench {

// words[0] is the program's path, the rest its arguments. An exit code
// above 1 (a stopped design is 1) fails the benchmark.
inline void TimeSpawns(benchmark::State& state, std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      state.SkipWithError((words[0] + " did not run").c_str());
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace ferrovane::bench
