// A thousand designs on one sheet of PDF cards: through ferrovane-cli (and
// its renderer) beside the same thousand as text through it, and in
// process, the layout alone beside the layout drawn into the PDF.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/spawn_child.h"
#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_file.h"
#include "print/sheet_paint.h"

namespace ferrovane {
namespace {

constexpr std::size_t kDesigns = 1000;

// A folder of the run's own, removed at exit.
struct Folder {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("ferrovane-print-bench-" + std::to_string(getpid()));
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() { std::filesystem::remove_all(path); }
};

// A thousand design files of random weapons, written once for the run.
const std::vector<std::string>& DesignFiles() {
  static const Folder folder;
  static const std::vector<std::string> files = [] {
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < kDesigns; ++k) {
      DesignForm form;
      form.Randomize(k + 1);
      paths.push_back((folder.path / ("weapon" + std::to_string(k) + ".design")).string());
      std::ofstream(paths.back(), std::ios::binary) << WriteDesignFile(form.Inputs());
    }
    return paths;
  }();
  return files;
}

const std::vector<Statblock>& Statblocks() {
  static const std::vector<Statblock> statblocks = [] {
    std::vector<Statblock> out;
    for (const std::string& path : DesignFiles())
      out.push_back(RunDesign(LoadDesignFile(path).inputs));
    return out;
  }();
  return statblocks;
}

std::vector<print::SheetCard> Cards() {
  std::vector<print::SheetCard> cards;
  for (const Statblock& statblock : Statblocks()) cards.emplace_back(statblock);
  return cards;
}

// ferrovane-cli design with the thousand files and `extra`, from spawn to
// exit, its output to /dev/null.
void SpawnCli(benchmark::State& state, std::vector<std::string> extra) {
  std::vector<std::string> words{FERROVANE_CLI, "design"};
  words.insert(words.end(), DesignFiles().begin(), DesignFiles().end());
  words.insert(words.end(), extra.begin(), extra.end());
  bench::TimeSpawns(state, std::move(words));
}

void BM_CliDesignText(benchmark::State& state) {
  SpawnCli(state, {});
}

void BM_CliDesignPdf(benchmark::State& state) {
  SpawnCli(state, {"--format", "pdf", "--page", "a4"});
}

void BM_SheetLayout(benchmark::State& state) {
  const std::vector<print::SheetCard> cards = Cards();
  std::size_t pages = 0;
  for (auto _ : state) pages = print::LayoutSheet(cards, QPageSize(QPageSize::A4)).pages.size();
  state.counters["pages"] = static_cast<double>(pages);
}

void BM_SheetPdf(benchmark::State& state) {
  const std::vector<print::SheetCard> cards = Cards();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = static_cast<std::size_t>(
        print::CardsPdf(cards, QPageSize(QPageSize::A4), QStringLiteral("Bench")).size());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_CliDesignText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliDesignPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SheetLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SheetPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ferrovane

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
