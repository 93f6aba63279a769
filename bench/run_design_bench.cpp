// Design runs of the bench designs, the road of a design file from its text
// (in process) and from the command line (ferrovane-cli as a child process),
// and the batches of ferrovane-cli beside the in-process road of one design.

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/median.h"
#include "bench/run_floor.h"
#include "bench/spawn_child.h"
#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_file.h"
#include "formats/statblock_export.h"
#include "formats/statblock_formats.h"

namespace ferrovane {
namespace {

// The designs of each batch benchmark.
constexpr std::uint64_t kBatchDesigns = 10000;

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
    std::fprintf(stderr, "%s: %s\n", design, file.error->message.c_str());
    std::exit(1);
  }
  return file.inputs;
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

// The statblock text as the floor writes it: the lines, then the error.
std::string RunText(const Statblock& statblock) {
  std::string text(statblock.lines.Text());
  if (statblock.error) text += "error: " + *statblock.error + "\n";
  return text;
}

// The design with its flags, choices and number edits drawn at random, its
// beam and configuration kept: the cases the floor is checked on.
DesignInputs Variant(const DesignInputs& base, std::mt19937_64& random) {
  static constexpr const char* kNumbers[] = {"0", "1", "2", "3", "4", "6", "9", "10", "11", "12"};
  DesignInputs in = base;
  for (const ControlSpec& spec : kControls) {
    if (spec.id == ControlId::BeamTypeBox || spec.id == ControlId::ConfigurationBox) continue;
    VisitField(
        spec, in,
        Overloaded{[&](std::string& text) {
                     if (random() % 2 == 0) text = kNumbers[random() % std::size(kNumbers)];
                   },
                   [&](bool& flag) { flag = random() % 2 == 0; },
                   [&](int& choice) { choice = static_cast<int>(random() % spec.items.size()); }});
  }
  in.NameEdit = base.NameEdit;
  return in;
}

// Where the floor and the run differ on the design or on one of its
// variants: the first such statblock as each writes it; empty when none do.
std::string FloorDifference(const DesignInputs& base) {
  std::mt19937_64 random(27);
  std::string floor(kFloorCapacity, '\0');
  for (int i = 0; i <= 20000; ++i) {
    const DesignInputs in = i == 0 ? base : Variant(base, random);
    if (!FloorCovers(in)) continue;
    const std::string run = RunText(RunDesign(in));
    floor.resize(FloorRun(in, floor.data()));
    if (floor != run) return "run:\n" + run + "floor:\n" + floor;
    floor.resize(kFloorCapacity);
  }
  return "";
}

// The floor of RunDesign on the same design, checked byte for byte first.
void BM_RunFloor(benchmark::State& state, const char* design) {
  const DesignInputs inputs = ReadInputs(design);
  if (!FloorCovers(inputs)) {
    state.SkipWithError("the floor does not cover the design");
    return;
  }
  if (const std::string difference = FloorDifference(inputs); !difference.empty()) {
    std::fprintf(stderr, "%s", difference.c_str());
    state.SkipWithError("the floor differs from the run");
    return;
  }
  std::unique_ptr<char[]> out(new char[kFloorCapacity]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloorRun(inputs, out.get()));
    benchmark::ClobberMemory();
  }
  SetLineCounter(state, RunDesign(inputs));
}

// RunDesign and its floor in turns, a batch of each an iteration, so that
// both see the machine of the same moment: the medians of the batches' times
// a run, and of their ratios.
void BM_RunBesideFloor(benchmark::State& state, const char* design) {
  constexpr int kBatch = 200;
  using Clock = std::chrono::steady_clock;
  const DesignInputs inputs = ReadInputs(design);
  if (!FloorCovers(inputs) || !FloorDifference(inputs).empty()) {
    state.SkipWithError("the floor does not cover the design or differs from the run");
    return;
  }
  std::unique_ptr<char[]> out(new char[kFloorCapacity]);
  std::vector<double> runs;
  std::vector<double> floors;
  std::vector<double> ratios;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      Statblock statblock = RunDesign(inputs);
      benchmark::DoNotOptimize(statblock);
    }
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      benchmark::DoNotOptimize(FloorRun(inputs, out.get()));
      benchmark::ClobberMemory();
    }
    const Clock::time_point end = Clock::now();
    const double run = std::chrono::duration<double, std::nano>(middle - start).count() / kBatch;
    const double floor = std::chrono::duration<double, std::nano>(end - middle).count() / kBatch;
    runs.push_back(run);
    floors.push_back(floor);
    ratios.push_back(run / floor);
  }
  state.counters["run_ns"] = bench::Median(runs);
  state.counters["floor_ns"] = bench::Median(floors);
  state.counters["ratio"] = bench::Median(ratios);
}

// ReadDesignFile + RunDesign from the text of the file.
void BM_DesignFileText(benchmark::State& state, const char* design) {
  const std::string text = ReadDesignText(design);
  for (auto _ : state) {
    const DesignFile file = ReadDesignFile(text);
    Statblock statblock = RunDesign(file.inputs);
    benchmark::DoNotOptimize(statblock);
  }
  SetLineCounter(state, RunDesign(ReadDesignFile(text).inputs));
}

// ReadDesignFile alone: the reader's share of the road.
void BM_ReadDesignFile(benchmark::State& state, const char* design) {
  const std::string text = ReadDesignText(design);
  for (auto _ : state) {
    DesignFile file = ReadDesignFile(text);
    benchmark::DoNotOptimize(file);
  }
}

// The design-file road beside its floor, RunDesign of the same inputs, in
// alternating rounds of the same run, so that a busy machine slows both
// alike: the median of each and of the rounds' ratios as counters. The road
// reads into one DesignFile from file to file, as `ferrovane-cli design`
// and each worker of a batch do; with `fresh`, into a DesignFile made for
// each file, as a program that reads one file does.
void RoadBesideRun(benchmark::State& state, const char* design, bool fresh) {
  constexpr int kRound = 200;
  const std::string text = ReadDesignText(design);
  const DesignInputs inputs = ReadInputs(design);
  DesignFile reused;
  std::vector<double> runs;
  std::vector<double> roads;
  std::vector<double> ratios;
  const auto time = [](const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRound; ++i) work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           kRound;
  };
  const auto freshRoad = [&] {
    const DesignFile file = ReadDesignFile(text);
    Statblock statblock = RunDesign(file.inputs);
    benchmark::DoNotOptimize(statblock);
  };
  const auto reusedRoad = [&] {
    ReadDesignFile(text, reused);
    Statblock statblock = RunDesign(reused.inputs);
    benchmark::DoNotOptimize(statblock);
  };
  for (auto _ : state) {
    const double run = time([&] {
      Statblock statblock = RunDesign(inputs);
      benchmark::DoNotOptimize(statblock);
    });
    const double road = fresh ? time(freshRoad) : time(reusedRoad);
    runs.push_back(run);
    roads.push_back(road);
    ratios.push_back(road / run);
  }
  state.counters["run_ns"] = bench::Median(runs);
  state.counters["road_ns"] = bench::Median(roads);
  state.counters["ratio"] = bench::Median(ratios);
}

void BM_RoadBesideRun(benchmark::State& state, const char* design) {
  RoadBesideRun(state, design, false);
}

void BM_FreshRoadBesideRun(benchmark::State& state, const char* design) {
  RoadBesideRun(state, design, true);
}

// ReadDesignFile + RunDesign + ExportStatblock: one design of a
// batch, in process.
void BM_DesignRoad(benchmark::State& state, const char* design, StatblockFormat format) {
  const std::string text = ReadDesignText(design);
  for (auto _ : state) {
    const DesignFile file = ReadDesignFile(text);
    const DesignInputs& inputs = file.inputs;
    std::string out = ExportStatblock(RunDesign(inputs), inputs, format);
    benchmark::DoNotOptimize(out);
  }
}

// What `randomize --seed 1 --format json` does for each weapon, in process:
// the start form randomized with the next seed, run and written as JSON.
void BM_RandomRoadJson(benchmark::State& state) {
  const DesignForm start;
  std::uint64_t k = 0;
  for (auto _ : state) {
    DesignForm form = start;
    form.Randomize(1 + k++ % kBatchDesigns);
    std::string out =
        ExportStatblock(RunDesign(form.Inputs()), form.Inputs(), StatblockFormat::Json);
    benchmark::DoNotOptimize(out);
  }
}

// What `randomize --format json` adds to the in-process loop it is held to:
// rounds of Randomize + RunDesign alone and with the statblock written as
// JSON, over the same seeds, alternating in one run.
void BM_RandomJsonBesideLoop(benchmark::State& state) {
  constexpr int kRound = 100;
  const DesignForm start;
  std::uint64_t seed = 1;
  const auto time = [&](bool json) {
    const std::uint64_t first = seed;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kRound; ++i) {
      DesignForm form = start;
      form.Randomize(first + static_cast<std::uint64_t>(i));
      Statblock statblock = RunDesign(form.Inputs());
      if (json) {
        std::string out = ExportStatblock(statblock, form.Inputs(), StatblockFormat::Json);
        benchmark::DoNotOptimize(out);
      }
      benchmark::DoNotOptimize(statblock);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin)
               .count() /
           kRound;
  };
  std::vector<double> loops;
  std::vector<double> jsons;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double loop = time(false);
    const double json = time(true);
    seed += kRound;
    loops.push_back(loop);
    jsons.push_back(json);
    ratios.push_back(json / loop);
  }
  state.counters["loop_ns"] = bench::Median(loops);
  state.counters["json_ns"] = bench::Median(jsons);
  state.counters["ratio"] = bench::Median(ratios);
}

// ferrovane-cli with `arguments` from spawn to exit, its output to /dev/null;
// `designs` gives the cost per design as a counter.
void BM_Cli(benchmark::State& state, std::vector<std::string> arguments, double designs) {
  arguments.insert(arguments.begin(), FERROVANE_CLI);
  bench::TimeSpawns(state, std::move(arguments));
  state.counters["per_design"] = benchmark::Counter(
      designs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_RunDesign, startup_form, "startup_form");
BENCHMARK_CAPTURE(BM_RunDesign, laser_pistol, "laser_pistol");
BENCHMARK_CAPTURE(BM_RunDesign, plasma_gun_full, "plasma_gun_full");
BENCHMARK_CAPTURE(BM_DesignFileText, laser_pistol, "laser_pistol");
BENCHMARK_CAPTURE(BM_DesignFileText, plasma_gun_full, "plasma_gun_full");
BENCHMARK_CAPTURE(BM_RunDesign, plasma_gun_every_field, "plasma_gun_every_field");
BENCHMARK_CAPTURE(BM_RunFloor, plasma_gun_full, "plasma_gun_full");
BENCHMARK_CAPTURE(BM_RunBesideFloor, plasma_gun_full, "plasma_gun_full");
BENCHMARK_CAPTURE(BM_DesignFileText, plasma_gun_every_field, "plasma_gun_every_field");
BENCHMARK_CAPTURE(BM_ReadDesignFile, plasma_gun_every_field, "plasma_gun_every_field");
BENCHMARK_CAPTURE(BM_RoadBesideRun, plasma_gun_every_field, "plasma_gun_every_field");
BENCHMARK_CAPTURE(BM_FreshRoadBesideRun, plasma_gun_every_field, "plasma_gun_every_field");
BENCHMARK_CAPTURE(BM_DesignRoad, plasma_gun_full_text, "plasma_gun_full", StatblockFormat::Text);
BENCHMARK(BM_RandomRoadJson);
BENCHMARK(BM_RandomJsonBesideLoop);
BENCHMARK_CAPTURE(BM_Cli, design_plasma_gun_full, {"design", DesignPath("plasma_gun_full")}, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 100 damages by 100 cell counts: 10,000 variants, a table row each.
BENCHMARK_CAPTURE(BM_Cli, sweep_10000,
                  {"sweep", DesignPath("plasma_gun_full"), "DamEdit=1..100",
                   "CellNumberEdit=1..100"},
                  kBatchDesigns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Cli, randomize_10000_json,
                  {"randomize", "--count", std::to_string(kBatchDesigns), "--seed", "1", "--format",
                   "json"},
                  kBatchDesigns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace ferrovane
