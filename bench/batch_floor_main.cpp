// The floor of a sweep and a search on many threads: the same variants, the
// same runs and the same rows as ferrovane-cli's, each thread over a slice of
// the variants fixed in advance, with no handing out of work, no ordering and
// no bound on what a thread keeps.
//
//   ferrovane_batch_floor sweep THREADS FILE NAME=VALUES...
//     the rows of `sweep --format csv`, the header first; each thread writes
//     its own rows to standard output in blocks of whole rows as they fill
//     (with one thread, the rows in order);
//   ferrovane_batch_floor search THREADS TOP STAT FILE NAME=VALUES... -- WHERE...
//     the table of `search --format csv --minimize STAT --top TOP --where
//     WHERE...`: each thread keeps the best of its slice, the best of all
//     written at the end.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/design_search.h"
#include "batch/stat_columns.h"
#include "batch/variant_axes.h"
#include "batch/variant_space.h"
#include "design/run_design.h"
#include "formats/design_file.h"
#include "formats/text_table.h"

namespace {

using namespace ferrovane;

// The same list gives the text columns, the number columns and their headers in both modes, so its
// order fixes the layout of each row as well as the header's.
constexpr std::array<Stat, 12> kColumns = {Stat::Damage, Stat::Acc,   Stat::Range, Stat::Weight,
                                           Stat::RoF,    Stat::Shots, Stat::ST,    Stat::Bulk,
                                           Stat::Rcl,    Stat::Malf,  Stat::Cost,  Stat::LC};

// The size is tested after a whole row is added, so a block may pass 65,536 bytes by part of a row
// but never ends inside one.
constexpr std::size_t kBlock = 64 * 1024;

// Ends the whole process with status 2, also when a worker thread calls it through WriteOut. As it
// doesn't return, callers go on to use the checked value without an else.
[[noreturn]] void FloorFails(const std::string& problem) {
  std::fprintf(stderr, "ferrovane_batch_floor: %s\n", problem.c_str());
  std::exit(2);
}

// The limit is on the product of the axes' value counts: 100 x 100 x 20 x 5 makes 1,000,000
// variants, which kMaxVariants just admits.
batch::VariantSpace Space(const std::string& file, const std::vector<std::string>& axes) {
  const DesignFile design = LoadDesignFile(file);
  if (design.error) FloorFails(file + " cannot be read");
  std::string problem;
  std::optional<std::vector<batch::VariantAxis>> planned =
      batch::PlanAxes(axes, batch::kMaxVariants, "floor", problem);
  if (!planned) FloorFails(problem);
  return batch::VariantSpace(design.inputs, std::move(*planned));
}

// Runs body(thread, first, end) for each thread's slice on that many threads.
template <typename Body>
void OnSlices(std::size_t count, unsigned threads, Body body) {
  std::vector<std::thread> crew;
  for (unsigned t = 0; t < threads; ++t) {
    // Each slice ends where the next begins, so no variant is skipped or run twice. Ten variants
    // on four threads give 0-2, 2-5, 5-7 and 7-10, the end excluded; with more threads than
    // variants some slices are empty.
    crew.emplace_back(body, t, count * t / threads, count * (t + 1) / threads);
  }
  // The bodies capture their caller's locals by reference, so all threads must finish before this
  // returns.
  for (std::thread& thread : crew) thread.join();
}

void WriteOut(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from the first byte not yet
    // written. Empty text makes no call at all.
    const ssize_t wrote = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (wrote <= 0) FloorFails("standard output failed");
    done += static_cast<std::size_t>(wrote);
  }
}

std::vector<std::string> Shown(const batch::VariantAxis& axis) {
  std::vector<std::string> shown;
  for (const FieldValue& value : axis.values) shown.push_back(batch::ShownValue(value));
  return shown;
}

void Sweep(unsigned threads, const std::string& file, const std::vector<std::string>& axes) {
  const batch::VariantSpace space = Space(file, axes);
  // The text of each axis value is made once here, then looked up by its place in the axis, rather
  // than formatted again for each variant.
  std::vector<std::vector<std::string>> shown;
  std::vector<std::string_view> header;
  for (const batch::VariantAxis& axis : space.Axes()) {
    shown.push_back(Shown(axis));
    header.push_back(axis.spec->name());
  }
  for (Stat stat : kColumns) header.push_back(FormatOf(stat).label);
  header.push_back("Error");
  for (std::string_view number : batch::NumberHeaders(kColumns)) header.push_back(number);
  std::string head;
  AppendCsvRow(header, head);
  // The header goes out before any thread starts, so that it comes ahead of all the rows.
  WriteOut(head);
  OnSlices(space.size(), threads, [&](unsigned, std::size_t first, std::size_t end) {
    // One copy per thread, reused across its slice: Apply sets every varied control each time, so
    // nothing of the previous variant remains.
    DesignInputs inputs = space.Base();
    std::string block, error;
    std::vector<std::string> numbers;
    // These are views, not copies. A row must be appended to the block before error and numbers
    // are refilled for the next variant.
    std::vector<std::string_view> cells;
    for (std::size_t v = first; v < end; ++v) {
      space.Apply(v, inputs);
      const Statblock statblock = RunDesign(inputs, space.Run());
      cells.clear();
      // The cells follow the header's order: axis values, stat texts, error, numbers. A column
      // added to one must be added to the other at the same place.
      for (std::size_t a = 0; a < shown.size(); ++a) {
        cells.push_back(shown[a][space.ValueIndex(v, a)]);
      }
      const batch::StatTexts texts = batch::MainLineTexts(statblock.lines);
      for (Stat stat : kColumns) cells.push_back(texts[static_cast<std::size_t>(stat)]);
      error.clear();
      if (statblock.error) error.append(*statblock.error).append(".");
      cells.push_back(error);
      batch::NumberCells(kColumns, statblock.values, numbers);
      cells.insert(cells.end(), numbers.begin(), numbers.end());
      AppendCsvRow(cells, block);
      if (block.size() >= kBlock) {
        WriteOut(block);
        block.clear();
      }
    }
    // Writes the rows left over since the last full block.
    WriteOut(block);
  });
}

// A variant kept: those with the objective's number first, by it, then in
// variant order, as the search ranks them.
struct Kept {
  std::optional<double> score;
  std::size_t variant = 0;
  Statblock statblock;
};

// Lower scores come first, and the lower variant number settles a tie. As variant numbers are
// distinct, the order is total and the result does not depend on how the slices were cut.
bool Better(const Kept& a, const Kept& b) {
  if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
  if (a.score && *a.score != *b.score) return *a.score < *b.score;
  return a.variant < b.variant;
}

void Search(unsigned threads, std::size_t top, const std::string& objective,
            const std::string& file, const std::vector<std::string>& axes,
            const std::vector<std::string>& where) {
  const batch::VariantSpace space = Space(file, axes);
  const std::optional<Stat> stat = batch::SearchableStat(objective);
  if (!stat) FloorFails("no stat is named " + objective);
  std::vector<batch::Constraint> constraints;
  for (const std::string& text : where) {
    std::string problem;
    const std::optional<batch::Constraint> constraint = batch::ParseConstraint(text, problem);
    if (!constraint) FloorFails(text + ": " + problem);
    constraints.push_back(*constraint);
  }
  // Sized before the threads start, and each thread touches only its own element, so no lock is
  // needed.
  std::vector<std::vector<Kept>> best(threads);
  OnSlices(space.size(), threads, [&](unsigned thread, std::size_t first, std::size_t end) {
    std::vector<Kept>& kept = best[thread];
    DesignInputs inputs = space.Base();
    for (std::size_t v = first; v < end; ++v) {
      space.Apply(v, inputs);
      const Statblock statblock = RunDesign(inputs, space.Run());
      if (!statblock.Completed() ||
          !std::all_of(constraints.begin(), constraints.end(), [&](const batch::Constraint& c) {
            return batch::Holds(c, statblock.values);
          })) {
        continue;
      }
      std::optional<double> score = SortValue(statblock.values, *stat);
      // An infinite or NaN score counts as no number and ranks last. A NaN left in would break the
      // consistent ordering that the heap and the sort need.
      if (score && !std::isfinite(*score)) score.reset();
      Kept candidate{score, v, {}};
      // With Better as the comparison, the heap's front is the worst kept. If five are kept and
      // the worst scores 2.5, a 3.0 is skipped here and a 2.0 goes on to replace it. The statblock
      // is copied only after this test, so most of the cost of a rejected variant's copy is
      // spared.
      if (kept.size() == top && !Better(candidate, kept.front())) continue;
      candidate.statblock = statblock;
      if (kept.size() == top) {
        // Moves the worst to the back, where pop_back removes it, leaving a valid heap for the
        // push below.
        std::pop_heap(kept.begin(), kept.end(), Better);
        kept.pop_back();
      }
      kept.push_back(std::move(candidate));
      std::push_heap(kept.begin(), kept.end(), Better);
    }
  });
  // Any variant among the best of all is also among the best of its own slice, so merging at most
  // threads x top entries loses none.
  std::vector<Kept> all;
  for (std::vector<Kept>& kept : best) std::move(kept.begin(), kept.end(), std::back_inserter(all));
  std::sort(all.begin(), all.end(), Better);
  all.resize(std::min(all.size(), top));
  TextTable table;
  for (const batch::VariantAxis& axis : space.Axes()) table.header.emplace_back(axis.spec->name());
  for (Stat column : kColumns) table.header.emplace_back(FormatOf(column).label);
  for (std::string_view number : batch::NumberHeaders(kColumns)) table.header.emplace_back(number);
  std::vector<std::string> numbers;
  for (const Kept& found : all) {
    std::vector<std::string>& row = table.rows.emplace_back();
    // Values are turned to text only for the variants found, at most top of them, so no table of
    // texts is prepared as in Sweep.
    for (std::size_t a = 0; a < space.Axes().size(); ++a) {
      row.push_back(batch::ShownValue(space.Value(found.variant, a)));
    }
    const batch::StatTexts texts = batch::MainLineTexts(found.statblock.lines);
    for (Stat column : kColumns) row.emplace_back(texts[static_cast<std::size_t>(column)]);
    batch::NumberCells(kColumns, found.statblock.values, numbers);
    row.insert(row.end(), numbers.begin(), numbers.end());
  }
  WriteOut(Csv(table));
}

unsigned Threads(const char* text) {
  const int threads = std::atoi(text);
  // atoi gives 0 for text that does not begin with a number, so such text is refused here too.
  if (threads < 1) FloorFails("THREADS must be 1 or more");
  return static_cast<unsigned>(threads);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "sweep") {
    // args leaves out the program's name, so argv[2] is args[1], and the file is args[2].
    Sweep(Threads(argv[2]), args[2], {args.begin() + 3, args.end()});
    return 0;
  }
  if (args.size() >= 5 && args[0] == "search") {
    const auto dashes = std::find(args.begin() + 5, args.end(), "--");
    // Without "--" every remaining word is an axis and there are no constraints; with it, the
    // separator itself goes to neither list.
    Search(Threads(argv[2]), std::strtoul(argv[3], nullptr, 10), args[3], args[4],
           {args.begin() + 5, dashes}, {dashes == args.end() ? dashes : dashes + 1, args.end()});
    return 0;
  }
  FloorFails(
      "usage: sweep THREADS FILE AXES... | search THREADS TOP STAT FILE AXES... -- WHERE...");
}
