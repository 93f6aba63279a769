// ferrovane-cli sweep: a table of the variants of a design, on every core.

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <stop_token>
#include <string_view>

#include "batch/stat_columns.h"
#include "batch/variant_axes.h"
#include "batch/variant_space.h"
#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/statblock_writer.h"
#include "design/numeric.h"
#include "formats/design_file.h"
#include "formats/statblock_export.h"
#include "formats/text_table.h"

namespace ferrovane::cli {

namespace {

using batch::VariantSpace;

// Turns the parsed command line into a set of variants, runs the design for each and prints one
// row or object per variant. The command body fills SweepOptions and calls Sweep, which turns a
// SweepError into exit code 2; RunSweep then settles the columns, axes and design before it picks
// one of three writers. Each writer gives RunVariants two callbacks: the first formats a variant
// into a Row, the second takes the rows in order and does the writing. The table writers share
// SweepRows for headers and cells, and RowOutput, whose stop token ends the batch when a write
// fails.
constexpr std::string_view kHelp =
    "Usage: ferrovane-cli sweep [--format F] [--bom] [--columns LIST] [--max N]\n"
    "                           [--jobs N] FILE NAME=VALUES...\n"
    "\n"
    "Runs the design of FILE ('-' reads standard input) once for each variant of\n"
    "the controls named and writes a table, one row per variant: the varied\n"
    "values, then Damage, Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost\n"
    "and LC of its statblock. When a variant's run stops, its message is in the\n"
    "Error column (in text only when a run stops; Markdown and CSV, written row by\n"
    "row as the variants run, always have it). With two or more controls every\n"
    "combination runs, the first control changing slowest, on every core; the\n"
    "rows come in that order. CSV has after the Error column the run's numbers\n"
    "of the stats, as plain numbers headed with the unit (Weight (lb), Cost ($),\n"
    "...), as table does.\n"
    "\n"
    "VALUES is FROM..TO or FROM..TO:STEP (a step of 1 unless given) for a number\n"
    "edit or a choice, a comma list for a number edit, a choice or a flag, or\n"
    "'all' for every item of a choice or both states of a flag. Choices are item\n"
    "indices and flags 0 or 1, as in a design file.\n"
    "\n"
    "Options:\n"
    "  --format F      text (an aligned table, the default), markdown, csv, json\n"
    "                  (an array of the design objects, each with 'varied') or jsonl\n"
    "  --bom           with csv: a UTF-8 byte-order mark first\n"
    "  --columns LIST  the statblock columns, comma-separated, from Damage, Acc,\n"
    "                  Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf, Cost, LC,\n"
    "                  HP, HT and DR\n"
    "  --max N         the most variants a sweep may have (1000000 unless given);\n"
    "                  a larger sweep runs nothing\n"
    "  --jobs N        the designs run on N threads at once (every core unless\n"
    "                  given)\n"
    "\n"
    "Exit codes: 0 every run is complete; 1 a variant's run stopped; 2 the design\n"
    "file, a range or the command line is wrong.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli sweep pistol.design DamEdit=1..10\n"
    "  ferrovane-cli sweep --format csv rifle.design TLEdit=9..12 BeamTypeBox=all\n"
    "  ferrovane-cli sweep --columns Damage,Cost laser.design DamEdit=2..4:0.5 SuperBox=all\n";

// The defaults here are what an option not given leaves in place, since the command body assigns a
// field only for an option that was given.
struct SweepOptions {
  std::string file;
  std::vector<std::string> axes;     // NAME=FROM..TO[:STEP] or NAME=LIST
  std::vector<std::string> columns;  // empty: the standard columns
  std::size_t max = batch::kMaxVariants;
  StatblockFormat format = StatblockFormat::Text;
  unsigned jobs = 0;  // threads; 0 for every core
  bool bom = false;
};

constexpr std::array<Stat, 12> kStandardColumns = {
    Stat::Damage, Stat::Acc,  Stat::Range, Stat::Weight, Stat::RoF,  Stat::Shots,
    Stat::ST,     Stat::Bulk, Stat::Rcl,   Stat::Malf,   Stat::Cost, Stat::LC};

constexpr std::string_view kErrorColumn = "Error";

// Thrown while the columns and axes are worked out and caught in Sweep. It is separate from
// UsageError, which Sweep does not catch and which leaves the command body.
struct SweepError {
  std::string problem;
};

// Standard output for the rows: a failed write stops the run, whose exit
// code the failure then decides.
class RowOutput {
 public:
  const std::stop_source& Stop() const { return stop_; }
  void Write(std::string_view text) {
    // The stream stays in its failed state, so later writes fail too and ask for the stop again,
    // which does nothing the second time.
    if (!(std::cout << text)) stop_.request_stop();
  }

 private:
  std::stop_source stop_;
};

// Columns come back in the order listed, and a name given twice gives two columns. The first
// unknown name throws, before the design file is read.
std::vector<Stat> Columns(const SweepOptions& options) {
  if (options.columns.empty()) return {kStandardColumns.begin(), kStandardColumns.end()};
  std::vector<Stat> columns;
  for (const std::string& column : options.columns) {
    const std::optional<Stat> stat = batch::StatLabelled(column);
    if (!stat) throw SweepError{"--columns: no column is named '" + column + "'"};
    columns.push_back(*stat);
  }
  return columns;
}

std::vector<batch::VariantAxis> Axes(const SweepOptions& options) {
  std::string problem;
  // PlanAxes gets the limit as well as the axis texts, so a sweep that is too large ends here,
  // before a variant runs. An empty result means that problem holds the reason.
  std::optional<std::vector<batch::VariantAxis>> axes =
      batch::PlanAxes(options.axes, options.max, "sweep", problem);
  if (!axes) throw SweepError{problem};
  return std::move(*axes);
}

// The rows of a sweep: the varied values, the columns' stats, and an Error
// cell with the message of a stopped run.
class SweepRows {
 public:
  // The text of each axis value is made once here and not again per row. Cells hands out views
  // into shown_, so shown_ must not change after construction, and space, kept by reference, must
  // outlive this object.
  SweepRows(const VariantSpace& space, std::vector<Stat> columns)
      : space_(space), columns_(std::move(columns)) {
    for (const batch::VariantAxis& axis : space.Axes()) {
      // This reference holds only until the next emplace_back, which may move the inner vectors;
      // it is used up within the one pass of the loop.
      std::vector<std::string>& shown = shown_.emplace_back();
      for (const FieldValue& value : axis.values) shown.push_back(batch::ShownValue(value));
    }
  }

  // The order of axes, stats, then Error must match the order in which Cells pushes its cells, and
  // withError must be the same for both, or headings and values no longer line up.
  std::vector<std::string_view> Header(bool withError) const {
    std::vector<std::string_view> header;
    for (const batch::VariantAxis& axis : space_.Axes()) header.push_back(axis.spec->name());
    for (Stat stat : columns_) header.push_back(FormatOf(stat).label);
    if (withError) header.push_back(kErrorColumn);
    return header;
  }

  // CSV's header: the columns' numbers after the columns.
  std::vector<std::string_view> NumberedHeader() const {
    std::vector<std::string_view> header = Header(true);
    const std::vector<std::string_view> numbers = batch::NumberHeaders(columns_);
    header.insert(header.end(), numbers.begin(), numbers.end());
    return header;
  }

  // The numbers of the row's stats after its cells, viewing `numbers`.
  void AppendNumbers(const Statblock& statblock, std::vector<std::string>& numbers,
                     std::vector<std::string_view>& cells) const {
    // The strings must be in place before views of them are taken. Call this after Cells, which
    // clears the list, and leave numbers alone until the row has been written out as text.
    batch::NumberCells(columns_, statblock.values, numbers);
    cells.insert(cells.end(), numbers.begin(), numbers.end());
  }

  // The row's cells, viewing the statblock and error, which outlive them.
  void Cells(std::size_t variant, const Statblock& statblock, bool withError, std::string& error,
             std::vector<std::string_view>& cells) const {
    cells.clear();
    for (std::size_t a = 0; a < shown_.size(); ++a) {
      // With DamEdit=1..2 and SuperBox=all there are four variants, numbered from 0. Variant 2 has
      // value index 1 on the first axis and 0 on the second, so its cells start with 2 and the off
      // state.
      cells.push_back(shown_[a][space_.ValueIndex(variant, a)]);
    }
    const batch::StatTexts texts = batch::MainLineTexts(statblock.lines);
    // The texts are indexed by the stat's enum value, so the columns may be in any order and may
    // repeat.
    for (Stat stat : columns_) cells.push_back(texts[static_cast<std::size_t>(stat)]);
    if (!withError) return;
    // The string is reused from row to row, so it is cleared first; a run without an error then
    // gives an empty cell and not the message of an earlier row.
    error.clear();
    if (statblock.error) error.append(*statblock.error).append(".");
    cells.push_back(error);
  }

 private:
  const VariantSpace& space_;
  std::vector<Stat> columns_;
  std::vector<std::vector<std::string>> shown_;  // by axis, by value
};

// What a worker hands on for one variant: its output, or its cells' widths;
// the rest is its own room, reused from variant to variant.
struct Row {
  // Only the fields the current writer needs are set: widths and stopped in the measuring pass,
  // text alone in the aligned writing pass, text and stopped in the other writers.
  std::string text;
  std::vector<std::size_t> widths;
  bool stopped = false;
};

// A worker's room for the cells of the row it makes, kept from row to row.
struct CellRoom {
  // The cells may view error and numbers beside them, so they hold only until the same thread
  // makes its next row. That is why each callback turns them into text or widths before it
  // returns.
  std::string error;
  std::vector<std::string> numbers;
  std::vector<std::string_view> cells;
};

// One room for each thread lets the callbacks run at once without a lock and keeps the strings'
// capacity between rows.
CellRoom& ThreadsCellRoom() {
  thread_local CellRoom room;
  return room;
}

// Aligned text needs every column's width before its first row: a first run
// of every variant keeps only the widths, and whether any run stops.
bool WriteAligned(const VariantSpace& space, const SweepRows& rows, RowOutput& out,
                  const batch::BatchOptions& batch) {
  // Starting from the header with Error gives one width per axis and column plus one. The
  // measuring pass therefore also asks for the Error cell, so that row.widths has the same length.
  std::vector<std::size_t> widths;
  for (std::string_view cell : rows.Header(true)) widths.push_back(TextWidth(cell));
  bool anyStopped = false;
  batch::RunVariants<Row>(
      space,
      [&rows](std::size_t variant, const DesignInputs&, const Statblock& statblock, Row& row) {
        CellRoom& room = ThreadsCellRoom();
        rows.Cells(variant, statblock, true, room.error, room.cells);
        row.widths.clear();
        for (std::string_view cell : room.cells) row.widths.push_back(TextWidth(cell));
        row.stopped = !statblock.Completed();
      },
      [&](std::size_t, Row& row) {
        // The widths and the flag are changed without a lock, which relies on this callback taking
        // one row at a time.
        for (std::size_t i = 0; i < widths.size(); ++i) {
          widths[i] = std::max(widths[i], row.widths[i]);
        }
        anyStopped = anyStopped || row.stopped;
      },
      batch);
  // Error is the last column, so dropping the last width removes it. With one control and the
  // columns Damage and Cost, four widths become three, matching Header(false) and the cells of the
  // second pass.
  if (!anyStopped) widths.pop_back();
  std::string header;
  AppendAlignedRow(rows.Header(anyStopped), widths, header);
  out.Write(header);
  // Each variant runs a second time, which costs time but avoids holding the text of the whole
  // table in memory. The workers read widths and anyStopped here, so neither may change from this
  // point on.
  batch::RunVariants<Row>(
      space,
      [&](std::size_t variant, const DesignInputs&, const Statblock& statblock, Row& row) {
        CellRoom& room = ThreadsCellRoom();
        rows.Cells(variant, statblock, anyStopped, room.error, room.cells);
        row.text.clear();
        AppendAlignedRow(room.cells, widths, row.text);
      },
      [&out](std::size_t, Row& row) { out.Write(row.text); }, batch);
  return !anyStopped;
}

// A format written a row at a time (Markdown, CSV) streams each row as its
// variant has run, so its header always has the Error column; CSV's the
// numbers after it.
bool WriteStreamed(const VariantSpace& space, const SweepRows& rows, const SweepOptions& options,
                   RowOutput& out, const batch::BatchOptions& batch) {
  const StatblockFormatRow& format = FormatRow(options.format);
  const bool numbered = format.numbered;
  // Called without a null check, because RunSweep comes here only for a format that has a
  // tableRow.
  const auto append = format.tableRow;
  // The mark has to be the first bytes of the output, so the header is appended to it and both go
  // out in one write.
  std::string header(options.bom ? kByteOrderMark : "");
  format.tableHeader(numbered ? rows.NumberedHeader() : rows.Header(true), header);
  out.Write(header);
  bool complete = true;
  batch::RunVariants<Row>(
      space,
      [&](std::size_t variant, const DesignInputs&, const Statblock& statblock, Row& row) {
        CellRoom& room = ThreadsCellRoom();
        rows.Cells(variant, statblock, true, room.error, room.cells);
        // The numbers go after the Error cell, the same order as in NumberedHeader.
        if (numbered) rows.AppendNumbers(statblock, room.numbers, room.cells);
        row.text.clear();
        append(room.cells, row.text);
        row.stopped = !statblock.Completed();
      },
      [&](std::size_t, Row& row) {
        out.Write(row.text);
        complete = complete && !row.stopped;
      },
      batch);
  return complete;
}

// Every variant as its design object with "varied": control name to value.
bool WriteObjects(const VariantSpace& space, StatblockFormat format,
                  const batch::BatchOptions& batch) {
  // One writer serves the whole sweep: ObjectText makes the text of an object in the first
  // callback, and WriteObjectText puts it out in row order in the second.
  StatblockWriter writer(std::cout, format, true);
  bool complete = true;
  batch::RunVariants<Row>(
      space,
      [&](std::size_t variant, const DesignInputs& inputs, const Statblock& statblock, Row& row) {
        row.text = writer.ObjectText(statblock, inputs, [&](JsonWriter& json) {
          json.Key("varied");
          json.BeginObject();
          for (std::size_t a = 0; a < space.Axes().size(); ++a) {
            const FieldValue& field = space.Value(variant, a);
            json.Key(field.spec->name());
            // Values are written as JSON strings, numbers and flags included, in the same form as
            // the cells of the tables.
            json.String(batch::ShownValue(field));
          }
          json.EndObject();
        });
        row.stopped = !statblock.Completed();
      },
      [&](std::size_t, Row& row) {
        writer.WriteObjectText(row.text);
        complete = complete && !row.stopped;
      },
      batch);
  // Comes after the last object, also when some run has stopped, so the output is ended in either
  // case.
  writer.Finish();
  return complete;
}

int RunSweep(const SweepOptions& options) {
  // Columns and axes are checked before the input is read, so a wrong name or range is reported
  // without waiting for a file or standard input.
  const std::vector<Stat> columns = Columns(options);
  std::vector<batch::VariantAxis> axes = Axes(options);
  const std::optional<DesignFile> file = LoadInput(options.file);
  if (!file) return 2;
  const VariantSpace space(file->inputs, std::move(axes));
  RowOutput out;
  const StatblockFormatRow& format = FormatRow(options.format);
  // The token comes from out, so out must exist before the batch options; a failed Write then
  // reaches the running batch through it.
  const batch::BatchOptions batch{.jobs = options.jobs,
                                  .stop = out.Stop().get_token(),
                                  .pendingPerThread = format.objects
                                                          ? batch::BatchOptions::kDefaultPending
                                                          : batch::BatchOptions::kManyPending};
  const SweepRows rows(space, columns);
  // The order of the tests decides the writer: formats of objects first, then those with a
  // tableRow, and aligned text for what is left.
  const bool complete = format.objects    ? WriteObjects(space, options.format, batch)
                        : format.tableRow ? WriteStreamed(space, rows, options, out, batch)
                                          : WriteAligned(space, rows, out, batch);
  return complete ? 0 : 1;
}

int Sweep(const SweepOptions& options) {
  try {
    return RunSweep(options);
  } catch (const SweepError& error) {
    ReportError("ferrovane-cli sweep: " + error.problem);
    return 2;
  }
}

CommandBody Declare(CommandOptions& app) {
  struct State {
    SweepOptions options;
    ValueOption format, columns, max, jobs, file;
  };
  // Declare returns before the body runs, so the parsed values live on the heap and the returned
  // lambda keeps them alive through its own share.
  auto state = std::make_shared<State>();
  app.Value(state->format, "--format", kFormatNeeds);
  app.Value(state->columns, "--columns", "a comma-separated list");
  app.Value(state->max, "--max", kCountNeeds);
  app.Value(state->jobs, "--jobs", kJobsNeeds);
  app.Flag(state->options.bom, "--bom");
  app.Value(state->file, "file");
  app.List(state->options.axes, "values");
  return [state] {
    SweepOptions& options = state->options;
    if (state->format.Given()) options.format = FormatOption(state->format.text, FormatSet::Table);
    if (state->columns.Given()) options.columns = SplitCommas(state->columns.text);
    if (state->max.Given()) options.max = WholeOption("--max", state->max.text, kCountNeeds, 1);
    if (state->jobs.Given()) options.jobs = JobsOption(state->jobs.text);
    // Needs the final format, so it follows the line that sets it.
    options.bom = BomOption(options.bom, options.format);
    options.file = state->file.text;
    // A file given as '-' is not empty and passes on to LoadInput.
    if (options.file.empty()) throw UsageError{"FILE is missing"};
    if (options.axes.empty()) throw UsageError{"NAME=VALUES is missing"};
    return Sweep(options);
  };
}

}  // namespace

// A const object at namespace scope is visible only in its own source file by default; extern lets
// other files refer to this one, which is also why it stands outside the unnamed namespace.
extern const Command kSweepCommand{"sweep", "sweep FILE NAME=VALUES...",
                                   "a table of the variants of a design", kHelp, Declare};

}  // namespace ferrovane::cli
