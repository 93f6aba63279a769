// ferrovane-cli as a user runs it, installed, from spawn to exit, beside its
// floors in the same run: one design against a trivial C++ program linked
// the same way (and the same program on the CLI's shared libraries, and on
// the shared C++ runtime), a thousand design files against the same work in
// process and as a process of its own, and a hundred thousand random weapons
// as JSON against the same work in process.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/median.h"
#include "bench/spawn_child.h"
#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_file.h"
#include "formats/statblock_formats.h"

namespace ferrovane {
namespace {

constexpr std::size_t kFiles = 1000;
constexpr std::uint64_t kRandomWeapons = 100000;
// What the CLI's output buffer holds before it writes.
constexpr std::size_t kOutputChunk = std::size_t{1} << 16;

std::string DesignPath(const char* design) {
  return std::string(FERROVANE_DESIGNS_DIR) + "/" + design + ".design";
}

// A folder of the run's own, removed at exit.
std::filesystem::path RunFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("ferrovane-cli-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] { std::filesystem::remove_all(RunFolder()); });
    return path;
  }();
  return folder;
}

// The program as installed: a copy of the build's file, made once. A file
// the linker has just written is held in the page cache a page at a time,
// and a process maps its pages one by one (on this machine 3.3 us to map and
// 2.2 us to unmap each 64 KiB of code, against 1.8 and 0.6 us for the same
// file copied), which weighs on a large program more than on a small one;
// an installed program, copied or read from disk, is cached in larger
// blocks.
std::string Installed(const std::string& program) {
  static std::map<std::string, std::string> copies;
  auto [copy, added] = copies.try_emplace(program);
  if (added) {
    const std::filesystem::path folder = RunFolder() / ("program" + std::to_string(copies.size()));
    std::filesystem::create_directories(folder);
    copy->second = (folder / std::filesystem::path(program).filename()).string();
    std::filesystem::copy_file(program, copy->second);
  }
  return copy->second;
}

// The installed program with `arguments`, from spawn to exit, its output to
// /dev/null.
void Spawn(benchmark::State& state, const std::string& program,
           std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), Installed(program));
  bench::TimeSpawns(state, std::move(arguments));
}

// A thousand design files of random weapons, written once for the run.
const std::vector<std::string>& DesignFiles() {
  static const std::vector<std::string> files = [] {
    const std::filesystem::path folder = RunFolder() / "designs";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < kFiles; ++k) {
      DesignForm form;
      form.Randomize(k + 1);
      paths.push_back((folder / ("weapon" + std::to_string(k) + ".design")).string());
      std::ofstream(paths.back(), std::ios::binary) << WriteDesignFile(form.Inputs());
    }
    return paths;
  }();
  return files;
}

// Standard output as the CLI has it: text gathered into a buffer and written
// whenever the buffer is full.
class Output {
 public:
  Output() : fd_(::open("/dev/null", O_WRONLY)) { text_.reserve(2 * kOutputChunk); }
  ~Output() { ::close(fd_); }
  std::string& Text() { return text_; }
  void Drain(bool all) {
    if (text_.size() < kOutputChunk && !all) return;
    if (::write(fd_, text_.data(), text_.size()) < 0) std::abort();
    text_.clear();
  }

 private:
  int fd_;
  std::string text_;
};

void BM_Trivial(benchmark::State& state) {
  Spawn(state, FERROVANE_TRIVIAL, {});
}

// The trivial program on the CLI's shared libraries (libc and libm).
void BM_TrivialSameLibraries(benchmark::State& state) {
  Spawn(state, FERROVANE_TRIVIAL_SAME_LIBRARIES, {});
}

void BM_TrivialSharedRuntime(benchmark::State& state) {
  Spawn(state, FERROVANE_TRIVIAL_SHARED, {});
}

void BM_CliDesign(benchmark::State& state) {
  Spawn(state, FERROVANE_CLI, {"design", DesignPath("plasma_gun_full")});
}

// One design and its floors, each started once an iteration, in turns and
// in an order that rotates, each timed alone: all see the machine of the
// same moment, which repetitions of one program after another do not give
// (the machine's speed drifts by tens of percent within minutes). The
// floors: the trivial program linked as the CLI is, on the CLI's libraries
// and on libc alone, and linked as a C++ program is by default, on the
// shared C++ runtime. The medians of the times (NAME_us), and of each
// iteration's ratio of the design to each floor (over_NAME).
void BM_CliDesignBesideFloors(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  struct Timed {
    Timed(std::string name, std::vector<std::string> words)
        : name(std::move(name)), program(std::move(words)) {}
    std::string name;
    bench::Spawner program;
    std::vector<double> times;
    std::vector<double> ratios;
  };
  std::array<Timed, 4> programs{
      Timed("cli", {Installed(FERROVANE_CLI), "design", DesignPath("plasma_gun_full")}),
      Timed("same_libraries", {Installed(FERROVANE_TRIVIAL_SAME_LIBRARIES)}),
      Timed("libc", {Installed(FERROVANE_TRIVIAL)}),
      Timed("shared_runtime", {Installed(FERROVANE_TRIVIAL_SHARED)})};
  std::size_t first = 0;
  for (auto _ : state) {
    std::array<double, programs.size()> took{};
    for (std::size_t k = 0; k < programs.size(); ++k) {
      const std::size_t which = (first + k) % programs.size();
      const Clock::time_point start = Clock::now();
      if (!programs[which].program.Run()) {
        state.SkipWithError((programs[which].program.Program() + " did not run").c_str());
        return;
      }
      took[which] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    first = (first + 1) % programs.size();
    for (std::size_t k = 0; k < programs.size(); ++k) {
      programs[k].times.push_back(took[k]);
      programs[k].ratios.push_back(took[0] / took[k]);
    }
  }
  for (const Timed& timed : programs) {
    state.counters[timed.name + "_us"] = bench::Median(timed.times);
    if (&timed != &programs[0]) state.counters["over_" + timed.name] = bench::Median(timed.ratios);
  }
}

void BM_CliDesignFiles(benchmark::State& state) {
  std::vector<std::string> arguments{"design"};
  arguments.insert(arguments.end(), DesignFiles().begin(), DesignFiles().end());
  Spawn(state, FERROVANE_CLI, arguments);
}

// The same as a process of its own (bench/design_files_main.cpp), without
// the command line: what the start of a process and its cold caches add.
void BM_DesignFilesProcess(benchmark::State& state) {
  Spawn(state, FERROVANE_DESIGN_FILES, DesignFiles());
}

// What `design FILE...` does in process: each file loaded, run, and its
// statblock written headed by its name.
void BM_DesignFilesInProcess(benchmark::State& state) {
  const std::vector<std::string>& files = DesignFiles();
  Output out;
  for (auto _ : state) {
    for (const std::string& path : files) {
      const DesignFile file = LoadDesignFile(path);
      const Statblock statblock = RunDesign(file.inputs);
      out.Text().append("# ").append(path).append("\n").append(statblock.lines.Text()).append("\n");
      out.Drain(false);
    }
    out.Drain(true);
  }
}

void BM_CliRandomizeJson(benchmark::State& state) {
  Spawn(
      state, FERROVANE_CLI,
      {"randomize", "--count", std::to_string(kRandomWeapons), "--seed", "1", "--format", "json"});
}

// What `randomize --count N --format json` does in process: the start form
// randomized with each seed, run, and its statblock written as an element of
// the JSON array.
void BM_RandomizeJsonInProcess(benchmark::State& state) {
  const DesignForm start;
  const StatblockFormatRow& json = FormatRow(StatblockFormat::Json);
  Output out;
  for (auto _ : state) {
    out.Text() += "[\n";
    for (std::uint64_t k = 0; k < kRandomWeapons; ++k) {
      DesignForm form = start;
      form.Randomize(1 + k);
      const Statblock statblock = RunDesign(form.Inputs());
      if (k > 0) out.Text() += ",\n";
      out.Text() += "  ";
      json.write(out.Text(), {statblock, form.Inputs()}, 1);
      out.Drain(false);
    }
    out.Text() += "\n]\n";
    out.Drain(true);
  }
}

// The loop the JSON of `randomize` is held to: the start form randomized
// with each seed and run, nothing written.
void BM_RandomizeInProcess(benchmark::State& state) {
  const DesignForm start;
  for (auto _ : state) {
    for (std::uint64_t k = 0; k < kRandomWeapons; ++k) {
      DesignForm form = start;
      form.Randomize(1 + k);
      Statblock statblock = RunDesign(form.Inputs());
      benchmark::DoNotOptimize(statblock);
    }
  }
}

// FERROVANE_CLI_BEFORE=PROGRAM adds BM_CliDesignBefore and
// BM_CliRandomizeJsonBefore: the same commands by another build of
// ferrovane-cli (an earlier commit's), for a before and after measured in
// the same run.
const bool kBeforeRegistered = [] {
  const char* const before = std::getenv("FERROVANE_CLI_BEFORE");
  if (before == nullptr) return false;
  benchmark::RegisterBenchmark("BM_CliDesignBefore",
                               [program = std::string(before)](benchmark::State& state) {
                                 Spawn(state, program, {"design", DesignPath("plasma_gun_full")});
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_CliRandomizeJsonBefore",
                               [program = std::string(before)](benchmark::State& state) {
                                 Spawn(state, program,
                                       {"randomize", "--count", std::to_string(kRandomWeapons),
                                        "--seed", "1", "--format", "json"});
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();

BENCHMARK(BM_Trivial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrivialSameLibraries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrivialSharedRuntime)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliDesign)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliDesignBesideFloors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliDesignFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesignFilesProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesignFilesInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliRandomizeJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RandomizeJsonInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RandomizeInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ferrovane
