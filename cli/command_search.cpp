// ferrovane-cli search: the best variants of a design that meet given figures.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <string_view>

#include "batch/design_search.h"
#include "batch/stat_columns.h"
#include "batch/variant_axes.h"
#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/statblock_writer.h"
#include "formats/design_file.h"
#include "formats/json_writer.h"
#include "formats/text_table.h"

namespace ferrovane::cli {

namespace {

// Searches the variants of one design for those that meet the constraints and writes the best of
// them. The body that Declare returns turns the option texts into SearchOptions and calls
// RunSearch, which parses constraints and axes, loads the design, builds the variant space, runs
// the search and passes the designs found to WriteResults. A ProgressLine shows how far the search
// is and must be cleared before results or messages are written. Problems travel as two types:
// UsageError leaves the body for the caller, while SearchError is reported here with exit code 2.
constexpr std::string_view kHelp =
    "Usage: ferrovane-cli search [--minimize STAT] [--maximize STAT] [--top N]\n"
    "                            [--max N] [--jobs N] [--format F] [--bom]\n"
    "                            FILE --vary NAME=VALUES... --where EXPR...\n"
    "\n"
    "Runs the design of FILE ('-' reads standard input) for each variant of the\n"
    "controls varied, as sweep does, keeps the variants whose run completes with\n"
    "every --where holding, and writes the best N of them, ordered by the\n"
    "objective (ties, and a search without one, in the sweep's order): a row\n"
    "each with the varied values, then Damage, Acc, Range, Weight, RoF, Shots,\n"
    "ST, Bulk, Rcl, Malf, Cost and LC; in CSV then the run's numbers of those\n"
    "stats, as plain numbers headed with the unit, as table does.\n"
    "\n"
    "EXPR compares a stat with a value: STAT<VALUE, STAT<=VALUE, STAT=VALUE,\n"
    "STAT>=VALUE or STAT>VALUE, STAT one of Damage, Acc, Range, Weight, RoF,\n"
    "Shots, ST, Bulk, Rcl, Malf, Cost, LC, HP, HT and DR. Damage compares dice\n"
    "(6d, 6d+1, 6d-2), by their count, then their adds; the others a number:\n"
    "Range its 1/2D in yards, Shots their count, Weight the loaded weight in\n"
    "pounds, Cost in dollars.\n"
    "\n"
    "Options:\n"
    "  --vary NAME=VALUES...  the controls varied, VALUES as for sweep\n"
    "  --where EXPR...        the constraints every result meets (none: every\n"
    "                         variant whose run completes)\n"
    "  --minimize STAT        the smallest STAT first (--maximize: the largest)\n"
    "  --top N                the number of results (10 unless given)\n"
    "  --max N                the most variants a search may have (1000000 unless\n"
    "                         given); a larger search runs nothing\n"
    "  --jobs N               the designs run on N threads at once (every core\n"
    "                         unless given)\n"
    "  --format F             text (an aligned table, the default), markdown, csv,\n"
    "                         json (an array of the design objects, each with\n"
    "                         'varied', the best first), jsonl, or design (the\n"
    "                         design file of each, a blank line between them)\n"
    "  --bom                  with csv: a UTF-8 byte-order mark first\n"
    "\n"
    "A search that runs longer than a second shows its progress on standard error\n"
    "when that is a terminal.\n"
    "\n"
    "Exit codes: 0 designs found; 1 no variant meets every --where; 2 the design\n"
    "file, a value, a constraint or the command line is wrong.\n"
    "\n"
    "Example:\n"
    "  ferrovane-cli search rifle.design --vary DamEdit=1..10 GeneratorBox=all\n"
    "      --where 'Damage>=4d' 'Shots>=20' --minimize Weight --top 5\n";

constexpr std::size_t kDefaultTop = 10;

// Results pending per thread: most are a few bytes, those that may rank a
// statblock of a kilobyte or two.
constexpr std::size_t kPendingPerThread = 512;

// The header, the stat texts and the numbers of a result table are all built from this one list,
// so a change of its order moves them together.
constexpr std::array<Stat, 12> kColumns = {Stat::Damage, Stat::Acc,   Stat::Range, Stat::Weight,
                                           Stat::RoF,    Stat::Shots, Stat::ST,    Stat::Bulk,
                                           Stat::Rcl,    Stat::Malf,  Stat::Cost,  Stat::LC};

// Axes and constraints stay as typed until RunSearch parses them; the other members hold converted
// values, and those the command line does not name keep the defaults below.
struct SearchOptions {
  std::string file;
  std::vector<std::string> axes;
  std::vector<std::string> constraints;
  // Empty when neither --minimize nor --maximize is given; the results then stay in the order of
  // the variants.
  std::optional<batch::Objective> objective;
  std::size_t top = kDefaultTop;
  std::size_t max = batch::kMaxVariants;
  // 0 means that --jobs was not given, which leaves the number of threads to the search.
  unsigned jobs = 0;
  StatblockFormat format = StatblockFormat::Text;
  bool designFiles = false;  // --format design
  bool bom = false;
};

// A problem in a constraint or an axis. It is kept apart from UsageError so that the message is
// reported alone, without the command's help text after it.
struct SearchError {
  std::string problem;
};

std::vector<batch::Constraint> Constraints(const SearchOptions& options) {
  std::vector<batch::Constraint> constraints;
  for (const std::string& text : options.constraints) {
    std::string problem;
    const std::optional<batch::Constraint> constraint = batch::ParseConstraint(text, problem);
    // The first constraint that does not parse ends the command, before the design is read or a
    // variant is run.
    if (!constraint) throw SearchError{"--where '" + text + "': " + problem};
    constraints.push_back(*constraint);
  }
  return constraints;
}

// Turns a stat's label into an objective; `option` serves the message alone, so that the user sees
// which of the two options was wrong.
batch::Objective ObjectiveOption(std::string_view option, std::string_view label, bool maximize) {
  const std::optional<Stat> stat = batch::SearchableStat(label);
  if (!stat) {
    throw UsageError{std::string(option) + ": no stat is named '" + std::string(label) +
                     "' (Damage, Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost, LC, "
                     "HP, HT or DR)"};
  }
  return {*stat, maximize};
}

// "search: 120000 of 1000000 variants" on a terminal's standard error, kept
// to one line, from the first second on.
class ProgressLine {
 public:
  // When standard error is not a terminal, shown_ is false for good and Update returns at once, so
  // a log or a pipe gets no carriage returns.
  ProgressLine() : shown_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Covers the ways out of the scope that do not call Clear; after a Clear the destructor writes
  // nothing, because written_ is false by then.
  ~ProgressLine() { Clear(); }

  // Takes the line away, before the results are written.
  void Clear() {
    // Overwrites the line with as many blanks as the widest one written, then returns the cursor
    // to the first column, so that the next output starts on an empty line.
    if (written_) std::cerr << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    written_ = false;
  }

  // Changes the members without a lock, so calls must not overlap.
  void Update(std::size_t done, std::size_t total) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // Two limits hold: nothing in the first second, then at most one line in 100 milliseconds.
    // Calls at 0.9, 1.0, 1.05 and 1.12 seconds write at 1.0 and 1.12, since 1.05 is only 50
    // milliseconds after the last line.
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100)) {
      return;
    }
    last_ = now;
    const std::string line =
        "search: " + std::to_string(done) + " of " + std::to_string(total) + " variants";
    // Keeps the widest line for Clear: "search: 5 of 100 variants" has 25 characters and the same
    // line with 50 has 26, so 26 blanks are needed.
    width_ = std::max(width_, line.size());
    std::cerr << '\r' << line << std::flush;
    written_ = true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  bool written_ = false;
  std::size_t width_ = 0;
  Clock::time_point start_;
  Clock::time_point last_{};
};

// The table of the designs found; with `numbered` (CSV), the run's numbers
// of the stats after their texts.
TextTable ResultTable(const batch::VariantSpace& space, const std::vector<batch::FoundDesign>& best,
                      bool numbered) {
  // Header and rows must be filled in the same order: varied controls, stat texts, then the
  // numbers if asked for. With two controls varied, a row has 2 + 12 = 14 cells before the
  // numbers.
  TextTable table;
  for (const batch::VariantAxis& axis : space.Axes()) table.header.emplace_back(axis.spec->name());
  for (Stat stat : kColumns) table.header.emplace_back(FormatOf(stat).label);
  if (numbered) {
    for (std::string_view header : batch::NumberHeaders(kColumns))
      table.header.emplace_back(header);
  }
  std::vector<std::string> numbers;
  for (const batch::FoundDesign& found : best) {
    std::vector<std::string>& row = table.rows.emplace_back();
    for (std::size_t a = 0; a < space.Axes().size(); ++a) {
      row.push_back(batch::ShownValue(space.Value(found.variant, a)));
    }
    const batch::StatTexts texts = batch::MainLineTexts(found.statblock.lines);
    // The texts are indexed by the value of the Stat, not by the column's place, so kColumns may
    // list the stats in another order than the enum does.
    for (Stat stat : kColumns) row.emplace_back(texts[static_cast<std::size_t>(stat)]);
    if (!numbered) continue;
    // The numbers come from the run's values rather than from the shown texts, and take the same
    // kColumns as the headers so that the two line up.
    batch::NumberCells(kColumns, found.statblock.values, numbers);
    row.insert(row.end(), numbers.begin(), numbers.end());
  }
  return table;
}

void WriteObjects(const batch::VariantSpace& space, const std::vector<batch::FoundDesign>& best,
                  StatblockFormat format) {
  // The last argument says that there are several designs, whatever the count, so json gives an
  // array even when a single design was found.
  StatblockWriter writer(std::cout, format, true);
  for (const batch::FoundDesign& found : best) {
    // The callback adds a "varied" object to the design's own: one key for each axis, with its
    // value as a string in the same form the table shows.
    writer.WriteObjectText(writer.ObjectText(found.statblock, found.inputs, [&](JsonWriter& json) {
      json.Key("varied");
      json.BeginObject();
      for (std::size_t a = 0; a < space.Axes().size(); ++a) {
        const FieldValue& field = space.Value(found.variant, a);
        json.Key(field.spec->name());
        json.String(batch::ShownValue(field));
      }
      json.EndObject();
    }));
  }
  writer.Finish();
}

void WriteResults(const SearchOptions& options, const batch::VariantSpace& space,
                  const std::vector<batch::FoundDesign>& best) {
  // Design files are a flag and not a StatblockFormat, so they must be dealt with before the
  // format's row is looked up.
  if (options.designFiles) {
    for (std::size_t i = 0; i < best.size(); ++i) {
      if (i > 0) std::cout << '\n';
      std::cout << WriteDesignFileWithHeader(best[i].inputs);
    }
    return;
  }
  // The row decides between the two remaining ways: formats of objects go through the writer, the
  // others call the row's table function, with number columns if the row asks for them.
  const StatblockFormatRow& format = FormatRow(options.format);
  if (format.objects) {
    WriteObjects(space, best, options.format);
    return;
  }
  // The mark has to be the first bytes of the output, so it goes out just ahead of the table and
  // after the object formats have returned.
  if (options.bom) std::cout << kByteOrderMark;
  std::cout << format.table(ResultTable(space, best, format.numbered));
}

int RunSearch(const SearchOptions& options) {
  // Constraints and axes are checked before the design is loaded, so a mistake in them is reported
  // without waiting for standard input.
  const std::vector<batch::Constraint> constraints = Constraints(options);
  std::string problem;
  std::optional<std::vector<batch::VariantAxis>> axes =
      batch::PlanAxes(options.axes, options.max, "search", problem);
  if (!axes) throw SearchError{problem};
  const std::optional<DesignFile> file = LoadInput(options.file);
  if (!file) return 2;
  // Takes over the planned axes, so `axes` must not be used after this line; the loaded inputs are
  // the design that the variants start from.
  const batch::VariantSpace space(file->inputs, std::move(*axes));
  ProgressLine progress;
  // The progress callback holds a reference to `progress`, which is declared before the call and
  // outlives it.
  const batch::SearchResult result = batch::SearchVariants(
      space, {constraints, options.objective, options.top},
      {.jobs = options.jobs,
       .progress = [&progress](std::size_t done,
                               std::size_t total) { progress.Update(done, total); },
       .pendingPerThread = kPendingPerThread});
  // Needed here and not left to the destructor, which would run after the results or the message
  // below and blank the terminal's current line then.
  progress.Clear();
  // An empty result is an answer and not a mistake in the input, hence code 1 where the other
  // failures give 2.
  if (result.best.empty()) {
    ReportError("ferrovane-cli search: none of the " + std::to_string(space.size()) +
                " variants meets every --where");
    return 1;
  }
  WriteResults(options, space, result.best);
  return 0;
}

CommandBody Declare(CommandOptions& app) {
  struct State {
    SearchOptions options;
    ValueOption format, top, max, jobs, minimize, maximize, file;
  };
  auto state = std::make_shared<State>();
  app.Value(state->format, "--format", kFormatNeeds);
  app.Value(state->top, "--top", kCountNeeds);
  app.Value(state->max, "--max", kCountNeeds);
  app.Value(state->jobs, "--jobs", kJobsNeeds);
  app.Flag(state->options.bom, "--bom");
  app.Value(state->minimize, "--minimize", "a stat");
  app.Value(state->maximize, "--maximize", "a stat");
  app.List(state->options.axes, "--vary");
  app.List(state->options.constraints, "--where");
  app.Value(state->file, "file");
  return [state] {
    SearchOptions& options = state->options;
    if (state->format.Given()) {
      // The design format sets the flag and leaves options.format at Text; other names go to
      // FormatOption, which gets "design" as one more format this command knows.
      options.designFiles = state->format.text == kDesignFiles;
      if (!options.designFiles) {
        const std::string_view others[] = {kDesignFiles};
        options.format = FormatOption(state->format.text, FormatSet::Table, others);
      }
    }
    if (state->top.Given()) options.top = WholeOption("--top", state->top.text, kCountNeeds, 1);
    if (state->max.Given()) options.max = WholeOption("--max", state->max.text, kCountNeeds, 1);
    if (state->jobs.Given()) options.jobs = JobsOption(state->jobs.text);
    // Checked after the format is settled, since a byte-order mark belongs to csv; for design
    // files Text stands in, as they have no format value here.
    options.bom =
        BomOption(options.bom, options.designFiles ? StatblockFormat::Text : options.format);
    // Must come before the two blocks below: with both options given, the second would silently
    // replace the objective set by the first.
    if (state->minimize.Given() && state->maximize.Given()) {
      throw UsageError{"--minimize and --maximize: give one objective"};
    }
    if (state->minimize.Given()) {
      options.objective = ObjectiveOption("--minimize", state->minimize.text, false);
    }
    if (state->maximize.Given()) {
      options.objective = ObjectiveOption("--maximize", state->maximize.text, true);
    }
    options.file = state->file.text;
    // Tests the text and not Given, so an empty word on the command line counts as missing too.
    // Standard input is not the default here; it has to be named as "-".
    if (options.file.empty()) throw UsageError{"FILE is missing"};
    if (options.axes.empty()) {
      throw UsageError{"--vary NAME=VALUES is missing: the search has no variants to try"};
    }
    // Catches SearchError alone; the UsageErrors above are thrown outside this block and reach the
    // code that runs the command, which adds the help text.
    try {
      return RunSearch(options);
    } catch (const SearchError& error) {
      ReportError("ferrovane-cli search: " + error.problem);
      return 2;
    }
  };
}

}  // namespace

extern const Command kSearchCommand{"search", "search FILE --vary ... --where ...",
                                    "the best variants of a design that meet given figures", kHelp,
                                    Declare};

}  // namespace ferrovane::cli
