// Design runs of three designs, and the road of a design file from its text
// (in process) and from the command line (ferrovane-cli as a child process).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "design/run_design.h"
#include "formats/design_file.h"

extern char** environ;

namespace ferrovane {
namespace {

std::string DesignPath(const char* design) {
  return std::string(FERROVANE_DESIGNS_DIR) + "/" + design + ".design";
}

std::string ReadDesignText(const char* design) {
  std::ifstream file(DesignPath(design), std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot open %s\n", DesignPath(design).c_str());
    std::exit(1);
  }
  return std::string(std::istreambuf_iterator<char>(file), {});
}

DesignInputs ReadInputs(const char* design) {
  const DesignFile file = ReadDesignFile(ReadDesignText(design));
  if (file.error) {
    std::fprintf(stderr, "%s: %s\n", design, file.error->c_str());
    std::exit(1);
  }
  return ApplyFields(file.fields);
}

void SetLineCounter(benchmark::State& state, const Statblock& statblock) {
  state.counters["lines"] = static_cast<double>(statblock.lines.size());
  state.counters["complete"] = statblock.Completed() ? 1 : 0;
}

void BM_RunDesign(benchmark::State& state, const char* design) {
  const DesignInputs inputs = ReadInputs(design);
  for (auto _ : state) {
    Statblock statblock = RunDesign(inputs);
    benchmark::DoNotOptimize(statblock);
  }
  SetLineCounter(state, RunDesign(inputs));
}

// ReadDesignFile + ApplyFields + RunDesign from the text of the file.
void BM_DesignFileText(benchmark::State& state, const char* design) {
  const std::string text = ReadDesignText(design);
  for (auto _ : state) {
    const DesignFile file = ReadDesignFile(text);
    Statblock statblock = RunDesign(ApplyFields(file.fields));
    benchmark::DoNotOptimize(statblock);
  }
  SetLineCounter(state, RunDesign(ApplyFields(ReadDesignFile(text).fields)));
}

// `ferrovane-cli design FILE` from spawn to exit, its output to /dev/null.
void BM_CliDesign(benchmark::State& state, const char* design) {
  std::string cli = FERROVANE_CLI;
  std::string command = "design";
  std::string path = DesignPath(design);
  char* argv[] = {cli.data(), command.data(), path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, cli.c_str(), &actions, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      state.SkipWithError("ferrovane-cli did not run");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

BENCHMARK_CAPTURE(BM_RunDesign, startup_form, "startup_form");
BENCHMARK_CAPTURE(BM_RunDesign, laser_pistol, "laser_pistol");
BENCHMARK_CAPTURE(BM_RunDesign, plasma_gun_full, "plasma_gun_full");
BENCHMARK_CAPTURE(BM_DesignFileText, laser_pistol, "laser_pistol");
BENCHMARK_CAPTURE(BM_DesignFileText, plasma_gun_full, "plasma_gun_full");
BENCHMARK_CAPTURE(BM_CliDesign, plasma_gun_full, "plasma_gun_full")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace ferrovane
