// Many designs at once: a sweep, a search and a table of files through
// ferrovane-cli on one thread and on every core, beside their floors: the
// in-process loop of RunDesign over the same variants, and design of the
// same files one after another.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "batch/variant_space.h"
#include "design/numeric.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace {

using namespace ferrovane;

const std::string kBase = FERROVANE_DESIGNS_DIR "/laser_pistol.design";

// 10^6 variants: 100 damages, 100 rates of fire, 20 beams, 5 configurations.
const std::vector<std::string> kAxes = {"DamEdit=0.1..10:0.1", "RoFEdit=1..100",
                                        "BeamTypeBox=0..19", "ConfigurationBox=0..4"};

std::vector<FieldValue> TextValues(ControlId id, double from, double step, int count) {
  std::vector<FieldValue> values;
  for (int i = 0; i < count; ++i) {
    values.push_back({&Spec(id),
                      FormatReal(Store(static_cast<Ext>(from) + static_cast<Ext>(i) * step), '.'),
                      false, -1});
  }
  return values;
}

std::vector<FieldValue> ChoiceValues(ControlId id, int count) {
  std::vector<FieldValue> values;
  for (int i = 0; i < count; ++i) values.push_back({&Spec(id), {}, false, i});
  return values;
}

// The variants of kAxes over the base design, as the sweep makes them.
batch::VariantSpace Variants() {
  return batch::VariantSpace(
      LoadDesignFile(kBase).inputs,
      {{&Spec(ControlId::DamEdit), TextValues(ControlId::DamEdit, 0.1, 0.1, 100)},
       {&Spec(ControlId::RoFEdit), TextValues(ControlId::RoFEdit, 1, 1, 100)},
       {&Spec(ControlId::BeamTypeBox), ChoiceValues(ControlId::BeamTypeBox, 20)},
       {&Spec(ControlId::ConfigurationBox), ChoiceValues(ControlId::ConfigurationBox, 5)}});
}

// The floor: every variant's inputs made and run in one loop on one thread.
void BM_RunDesignLoop(benchmark::State& state) {
  const batch::VariantSpace space = Variants();
  for (auto _ : state) {
    for (std::size_t v = 0; v < space.size(); ++v) {
      DesignInputs inputs = space.Base();
      space.Apply(v, inputs);
      Statblock statblock = RunDesign(inputs);
      benchmark::DoNotOptimize(statblock);
    }
  }
  state.counters["variants"] = static_cast<double>(space.size());
}

// Three programs that spin on a core each, as other programs on the machine
// do, each in a session of its own (the kernel shares the cores between
// sessions first): started for one measurement, killed after it, and never
// left behind for more than a minute.
class Spinners {
 public:
  Spinners() {
    for (pid_t& spinner : spinners_) {
      spinner = fork();
      if (spinner != 0) continue;
      setsid();
      alarm(60);
      for (unsigned long spin = 0;; ++spin) benchmark::DoNotOptimize(spin);
    }
  }
  Spinners(const Spinners&) = delete;
  Spinners& operator=(const Spinners&) = delete;
  ~Spinners() {
    for (const pid_t spinner : spinners_) {
      if (spinner <= 0) continue;
      kill(spinner, SIGKILL);
      waitpid(spinner, nullptr, 0);
    }
  }

 private:
  std::array<pid_t, 3> spinners_{};
};

// A program with `arguments` from start to exit, its output to /dev/null;
// the child's peak resident memory as a counter. The child is forked, not
// spawned sharing this process's memory, so that its peak is its own (a
// child's peak starts at the size of the memory it was started from). With
// `beside`, three spinners run for each measurement.
void BM_Program(benchmark::State& state, std::string program, std::vector<std::string> arguments,
                bool beside = false) {
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  long peakKiB = 0;
  for (auto _ : state) {
    std::optional<Spinners> spinners;
    if (beside) spinners.emplace();
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 2) {
      state.SkipWithError("the program did not run");
      break;
    }
    peakKiB = std::max(peakKiB, usage.ru_maxrss);
  }
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
}

void BM_Cli(benchmark::State& state, std::vector<std::string> arguments) {
  BM_Program(state, FERROVANE_CLI, std::move(arguments));
}

std::vector<std::string> Sweep(std::string format, std::string jobs) {
  std::vector<std::string> arguments = {"sweep", "--format", format, "--jobs", jobs, kBase};
  arguments.insert(arguments.end(), kAxes.begin(), kAxes.end());
  return arguments;
}

std::vector<std::string> Search(std::string jobs) {
  std::vector<std::string> arguments = {"search", kBase, "--jobs", jobs, "--vary"};
  arguments.insert(arguments.end(), kAxes.begin(), kAxes.end());
  for (const char* more : {"--where", "Damage>=4d", "Shots>=20", "--minimize", "Weight", "--top",
                           "5", "--format", "json"}) {
    arguments.emplace_back(more);
  }
  return arguments;
}

unsigned CoreCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

std::string Cores() {
  return std::to_string(CoreCount());
}

// Half the cores, rounded up.
std::string HalfTheCores() {
  return std::to_string((CoreCount() + 1) / 2);
}

// The search of Search(), as CSV: the floor writes the same table.
std::vector<std::string> SearchCsv(std::string jobs) {
  std::vector<std::string> arguments = Search(std::move(jobs));
  arguments.back() = "csv";
  return arguments;
}

// 10,000 random designs, one a file, in a folder made once.
constexpr int kFiles = 10'000;

// The folder, removed when the benchmark ends.
struct Folder {
  explicit Folder(std::filesystem::path made) : path(std::move(made)) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

const std::string& Armoury() {
  static const Folder folder([] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ferrovane-armoury-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string command =
        std::string(FERROVANE_CLI) + " randomize --seed 1 --count " + std::to_string(kFiles);
    FILE* pipe = popen(command.c_str(), "r");
    std::string design;
    int k = 0;
    const auto flush = [&] {
      char name[32];
      std::snprintf(name, sizeof name, "w%05d.design", k++);
      std::ofstream(dir / name) << design;
      design.clear();
    };
    char line[1 << 16];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      if (line[0] == '\n') {
        flush();
      } else {
        design += line;
      }
    }
    pclose(pipe);
    if (!design.empty()) flush();
    return dir;
  }());
  static const std::string path = folder.path.string();
  return path;
}

std::vector<std::string> Files() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(Armoury())) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void BM_DesignFiles(benchmark::State& state) {
  std::vector<std::string> arguments = {"design"};
  for (std::string& file : Files()) arguments.push_back(std::move(file));
  BM_Cli(state, arguments);
}

void BM_Table(benchmark::State& state, std::string jobs) {
  BM_Cli(state, {"table", "--format", "csv", "--jobs", jobs, Armoury()});
}

void BM_SweepCsv(benchmark::State& state, std::string jobs) {
  BM_Cli(state, Sweep("csv", jobs));
}

void BM_SweepText(benchmark::State& state, std::string jobs) {
  BM_Cli(state, Sweep("text", jobs));
}

void BM_SweepJsonl(benchmark::State& state, std::string jobs) {
  BM_Cli(state, Sweep("jsonl", jobs));
}

void BM_Search(benchmark::State& state, std::string jobs) {
  BM_Cli(state, Search(jobs));
}

// The floors on as many threads as the CLI's runs (bench/batch_floor_main.cpp):
// each thread over a fixed slice of the variants, no ordering.
void BM_FloorSweepCsv(benchmark::State& state, std::string threads) {
  std::vector<std::string> arguments = {"sweep", threads, kBase};
  arguments.insert(arguments.end(), kAxes.begin(), kAxes.end());
  BM_Program(state, FERROVANE_BATCH_FLOOR, arguments);
}

void BM_SearchCsv(benchmark::State& state, std::string jobs) {
  BM_Cli(state, SearchCsv(jobs));
}

void BM_FloorSearchCsv(benchmark::State& state, std::string threads) {
  std::vector<std::string> arguments = {"search", threads, "5", "Weight", kBase};
  arguments.insert(arguments.end(), kAxes.begin(), kAxes.end());
  for (const char* more : {"--", "Damage>=4d", "Shots>=20"}) arguments.emplace_back(more);
  BM_Program(state, FERROVANE_BATCH_FLOOR, arguments);
}

// The search beside three spinning programs: with the default jobs (every
// core), and with half the cores.
void BM_SearchBesideSpinners(benchmark::State& state, std::vector<std::string> arguments) {
  BM_Program(state, FERROVANE_CLI, std::move(arguments), true);
}

std::vector<std::string> SearchWithDefaultJobs() {
  std::vector<std::string> arguments = Search("0");
  arguments.erase(arguments.begin() + 2, arguments.begin() + 4);  // no --jobs
  return arguments;
}

#define BATCH_BENCHMARK(...) \
  BENCHMARK_CAPTURE(__VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()

BENCHMARK(BM_RunDesignLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BATCH_BENCHMARK(BM_SweepCsv, jobs_1, "1");
BATCH_BENCHMARK(BM_SweepCsv, jobs_8, "8");
BATCH_BENCHMARK(BM_SweepCsv, every_core, Cores());
BATCH_BENCHMARK(BM_SweepText, every_core, Cores());
BATCH_BENCHMARK(BM_SweepJsonl, every_core, Cores());
BATCH_BENCHMARK(BM_Search, jobs_1, "1");
BATCH_BENCHMARK(BM_Search, jobs_8, "8");
BATCH_BENCHMARK(BM_Search, every_core, Cores());
BATCH_BENCHMARK(BM_FloorSweepCsv, every_core, Cores());
BATCH_BENCHMARK(BM_SearchCsv, every_core, Cores());
BATCH_BENCHMARK(BM_FloorSearchCsv, every_core, Cores());
BATCH_BENCHMARK(BM_SearchBesideSpinners, default_jobs, SearchWithDefaultJobs());
BATCH_BENCHMARK(BM_SearchBesideSpinners, half_the_cores, Search(HalfTheCores()));
BENCHMARK(BM_DesignFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BATCH_BENCHMARK(BM_Table, jobs_1, "1");
BATCH_BENCHMARK(BM_Table, jobs_8, "8");
BATCH_BENCHMARK(BM_Table, every_core, Cores());

}  // namespace
