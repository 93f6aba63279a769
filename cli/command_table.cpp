// ferrovane-cli table: design files and folders of them as one table.

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

#include "batch/design_table.h"
#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/pdf_sheet.h"
#include "cli/render_options.h"
#include "formats/json_writer.h"
#include "formats/statblock_export.h"
#include "formats/text_table.h"
#include "print/card_sizes.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: ferrovane-cli table [--recursive] [--columns LIST] [--sort COLUMN]\n"
    "                           [--jobs N] [--format F] [--bom] FILE|DIR...\n"
    "       ferrovane-cli table --format pdf [-o OUT.pdf] [--page a4|letter]\n"
    "                           [--columns LIST] [--sort COLUMN] FILE|DIR...\n"
    "\n"
    "Runs every file named, whatever its name, and every design file (*.design,\n"
    "in any case) of every folder named (in name order; with --recursive its\n"
    "subfolders' too; hidden files left out), and writes one table, a row each:\n"
    "Name, File, TL, Damage, Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Malf,\n"
    "Cost, LC and Error. A stat's cell is its\n"
    "text in the statblock; Error holds the message of a run that stops, or why a\n"
    "file could not be read. File shows each name on one line as its own: a byte\n"
    "that is not UTF-8 and a control character as \\xHH, a backslash as \\\\. The\n"
    "files run on every core; the rows keep their order. CSV has after the\n"
    "columns the run's numbers of their stats, as plain numbers headed with the\n"
    "unit: Damage (dice), Damage (adds), Range 1/2D (yd), Range Max (yd), Weight\n"
    "(lb), RoF (shots/s), Cost ($), Acc (value), ...\n"
    "\n"
    "Options:\n"
    "  --recursive     the files of the folders' subfolders too\n"
    "  --columns LIST  the columns, comma-separated, from those above and HP, HT\n"
    "                  and DR\n"
    "  --sort COLUMN   the rows ordered by the column, as the window's armoury\n"
    "                  sorts it: a stat by its number (Weight in pounds, Cost in\n"
    "                  dollars, Damage by its dice, then afflictions by their\n"
    "                  level, Range by its 1/2D), TL by its number, then texts\n"
    "                  (Name, File, Error) by their letters, either case together;\n"
    "                  rows without a value (a file not read, a stat a stopped run\n"
    "                  never reached, no error) last; ties in file order\n"
    "  --jobs N        the designs run on N threads at once (every core unless\n"
    "                  given)\n"
    "  --format F      text (an aligned table, the default), markdown, csv, json\n"
    "                  (an array of the rows, each an object of the columns),\n"
    "                  jsonl or pdf: a weapon table as a rulebook prints one, on\n"
    "                  pages lying across, by default the columns Name, TL, Damage,\n"
    "                  Acc, Range, Weight, RoF, Shots, ST, Bulk, Rcl, Cost and LC, a\n"
    "                  weapon without a name by its file's; the notes as numbered\n"
    "                  footnotes under the table\n"
    "  --bom           with csv: a UTF-8 byte-order mark first, for the\n"
    "                  spreadsheet programs that need one\n"
    "  -o OUT          with pdf: write the PDF to OUT, replaced once written whole,\n"
    "                  instead of standard output (never a terminal)\n"
    "  --page P        with pdf: the paper, a4 or letter; the locale's by default\n"
    "\n"
    "Exit codes: 0 every run is complete; 1 a run stopped; 2 a file could not be\n"
    "read or is not a design file (its row says why), or the command line is\n"
    "wrong.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli table armoury/\n"
    "  ferrovane-cli table --recursive --sort Weight --format csv campaign/ > arms.csv\n"
    "  ferrovane-cli table --columns Name,Damage,Cost pistol.design rifle.design\n"
    "  ferrovane-cli table --format pdf --sort Cost armoury/ -o weapons.pdf\n";

// A column: a stat's main line, or one of the row's own.
using batch::TableColumn;
using batch::TableOwn;

struct TableOptions {
  std::vector<std::string> operands;
  bool recursive = false;
  std::vector<TableColumn> columns{batch::kTableColumns.begin(), batch::kTableColumns.end()};
  std::optional<TableColumn> sort;
  unsigned jobs = 0;
  StatblockFormat format = StatblockFormat::Text;
  bool bom = false;
  // CSV only: the stats of the columns, whose numbers follow the columns.
  std::vector<Stat> numbered;
  RenderOptions render;  // with pdf
};

// The exit codes of a row, the highest of all rows being the command's.
constexpr int kComplete = 0;
constexpr int kStopped = 1;
constexpr int kUnread = 2;

// One file's row: its cells, the key it sorts by, its exit code.
struct Row {
  std::vector<std::string> cells;
  batch::SortKey key;
  int code = kComplete;
  std::vector<std::string> numbers;  // of the numbered stats
  std::string line;                  // the row as written, where it is written as it comes
  std::vector<std::string> notes;    // with pdf: the statblock's note lines
};

// Every file to run: the files named, and the files of each folder named in
// their place. A folder that cannot be listed is a row of its own.
struct Listing {
  std::vector<std::string> paths;
  std::map<std::size_t, std::string> unlisted;  // by place in paths: why that folder was not read
};

Listing ListFiles(const TableOptions& options) {
  Listing listing;
  for (const std::string& operand : options.operands) {
    std::error_code error;
    if (!std::filesystem::is_directory(operand, error)) {
      listing.paths.push_back(operand);
      continue;
    }
    std::vector<std::string> files = batch::FilesInFolder(operand, options.recursive, error);
    if (error) {
      listing.unlisted.emplace(listing.paths.size(), "cannot list the folder: " + error.message());
      listing.paths.push_back(operand);
    } else if (listing.paths.empty()) {
      listing.paths = std::move(files);
    } else {
      listing.paths.insert(listing.paths.end(), std::make_move_iterator(files.begin()),
                           std::make_move_iterator(files.end()));
    }
  }
  return listing;
}

// A row on paper: a weapon without a name named by its file, its notes
// for the footnotes.
void PaperRow(const TableOptions& options, const batch::RunFile& run, Row& row) {
  for (std::size_t i = 0; i < options.columns.size(); ++i) {
    if (options.columns[i].own == TableOwn::Name && row.cells[i].empty()) {
      row.cells[i] = std::filesystem::path(*run.path).stem().string();
    }
  }
  row.notes.clear();
  const StatblockLines& lines = run.statblock.lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines.Kind(i) == LineKind::Note) row.notes.emplace_back(lines[i]);
  }
}

void FillRow(const TableOptions& options, const batch::RunFile& run, Row& row) {
  const batch::StatTexts texts = batch::MainLineTexts(run.statblock.lines);
  row.cells.resize(options.columns.size());
  for (std::size_t i = 0; i < options.columns.size(); ++i) {
    row.cells[i].clear();
    batch::AppendTableCell(options.columns[i], run, texts, row.cells[i]);
  }
  batch::NumberCells(options.numbered, run.statblock.values, row.numbers);
  row.code = run.file.error ? kUnread : run.statblock.Completed() ? kComplete : kStopped;
  if (options.format == StatblockFormat::Pdf) PaperRow(options, run, row);
  if (options.sort) row.key = batch::TableSortKey(*options.sort, run, texts);
}

// In the order of the keys, as the window's armoury sorts; ties as they
// came.
bool SortsBefore(const Row& a, const Row& b) {
  return batch::CompareSortKeys(a.key, b.key) < 0;
}

void AppendRowObject(const TableOptions& options, const Row& row, JsonWriter& json) {
  static constexpr JsonKey kFormatKey("format");
  json.BeginObject();
  json.Member(kFormatKey, kJsonFormat);
  for (std::size_t i = 0; i < options.columns.size(); ++i) {
    json.Key(options.columns[i].label);
    json.String(row.cells[i]);
  }
  json.EndObject();
}

// The row as a line of a format written a row at a time (CSV, Markdown),
// or as an object on a line of its own (JSONL).
void AppendRow(const TableOptions& options, const Row& row, std::string& out) {
  const StatblockFormatRow& format = FormatRow(options.format);
  if (format.tableRow) {
    std::vector<std::string_view> cells(row.cells.begin(), row.cells.end());
    if (format.numbered) cells.insert(cells.end(), row.numbers.begin(), row.numbers.end());
    format.tableRow(cells, out);
  } else {
    {
      JsonWriter json(out, JsonWriter::Layout::Compact);
      AppendRowObject(options, row, json);
    }
    out += '\n';
  }
}

// Rows of some 500 bytes, each some 10 µs of work: enough in flight that a
// thread held up does not stop the others (with 96 they waited for room),
// few enough that filling them the first time grows no worker's heap a page
// at a time for long (512 took 500 page-sized growths a run).
constexpr std::size_t kRowsPendingPerThread = 256;

// Whether the format writes a row at a time (CSV, Markdown, JSONL).
bool RowByRow(StatblockFormat format) {
  const StatblockFormatRow& row = FormatRow(format);
  return row.tableRow != nullptr || (row.objects && row.sequence == Sequence::OneALine);
}

// Rows written as they come: a format written a row at a time, when not
// sorted.
bool Streams(const TableOptions& options) {
  return !options.sort && RowByRow(options.format);
}

// Writes the rows of one format: each as it comes where the format allows,
// the rest at the end.
class RowsOut {
 public:
  explicit RowsOut(const TableOptions& options) : options_(options), streams_(Streams(options)) {
    for (const TableColumn& column : options.columns) header_.push_back(column.label);
    if (options.bom) line_ += kByteOrderMark;
    if (const auto writeHeader = FormatRow(options.format).tableHeader) {
      std::vector<std::string_view> header = header_;
      const std::vector<std::string_view> numbers = batch::NumberHeaders(options.numbered);
      header.insert(header.end(), numbers.begin(), numbers.end());
      writeHeader(header, line_);
    }
    Flush();
  }

  // A row whose line is made when the rows stream.
  void Add(Row& row) {
    if (!streams_) {
      kept_.push_back(std::move(row));
      return;
    }
    line_ += row.line;
    Flush();
  }

  void Finish() {
    if (options_.sort) std::stable_sort(kept_.begin(), kept_.end(), SortsBefore);
    if (options_.format == StatblockFormat::Pdf) {
      drawn_ = TablePdf(PaperTable(), options_.render);
    } else if (RowByRow(options_.format)) {
      for (const Row& row : kept_) AppendRow(options_, row, line_);
    } else if (FormatRow(options_.format).objects) {
      {
        JsonWriter json(line_, JsonWriter::Layout::Indented);
        json.BeginArray();
        for (const Row& row : kept_) AppendRowObject(options_, row, json);
        json.EndArray();
      }
      line_ += '\n';
    } else {
      WriteAligned();
    }
    Flush();
  }

  // The drawing's exit code, with pdf.
  int Drawn() const { return drawn_; }

 private:
  print::StreamTable PaperTable() {
    print::StreamTable table;
    table.header.assign(header_.begin(), header_.end());
    for (Row& row : kept_) table.rows.push_back({std::move(row.cells), std::move(row.notes)});
    return table;
  }

  void WriteAligned() {
    std::vector<std::size_t> widths;
    for (std::string_view label : header_) widths.push_back(TextWidth(label));
    for (const Row& row : kept_) {
      for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = std::max(widths[i], TextWidth(row.cells[i]));
      }
    }
    AppendAlignedRow(header_, widths, line_);
    for (const Row& row : kept_) {
      const std::vector<std::string_view> cells(row.cells.begin(), row.cells.end());
      AppendAlignedRow(cells, widths, line_);
      Flush();
    }
  }

  void Flush() {
    std::cout << line_;
    line_.clear();
  }

  const TableOptions& options_;
  bool streams_;
  std::vector<std::string_view> header_;
  std::vector<Row> kept_;
  std::string line_;
  int drawn_ = 0;
};

int RunTable(const TableOptions& options) {
  const Listing listing = ListFiles(options);
  RowsOut out(options);
  const bool streams = Streams(options);
  int code = kComplete;
  batch::RunFiles<Row>(
      listing.paths,
      [&](std::size_t index, batch::RunFile& run, Row& row) {
        if (const auto unlisted = listing.unlisted.find(index);
            unlisted != listing.unlisted.end()) {
          run.file.error = LoadError{unlisted->second, {}};
        }
        FillRow(options, run, row);
        row.line.clear();
        if (streams) AppendRow(options, row, row.line);
      },
      [&](std::size_t, Row& row) {
        code = std::max(code, row.code);
        out.Add(row);
      },
      {.jobs = options.jobs, .pendingPerThread = kRowsPendingPerThread});
  out.Finish();
  return std::max(code, out.Drawn());
}

std::vector<TableColumn> ColumnsOption(std::span<const std::string> labels) {
  std::vector<TableColumn> columns;
  for (const std::string& label : labels) {
    const std::optional<TableColumn> column = batch::TableColumnNamed(label);
    if (!column) throw UsageError{"--columns: no column is named '" + label + "'"};
    columns.push_back(*column);
  }
  return columns;
}

CommandBody Declare(CommandOptions& app) {
  struct State {
    TableOptions options;
    ValueOption columns, sort, jobs;
    RenderValues render;
  };
  auto state = std::make_shared<State>();
  app.Value(state->render.format, "--format", kFormatNeeds);
  DeclareRenderOptions(app, state->render);
  app.Value(state->columns, "--columns", "a comma-separated list");
  app.Value(state->sort, "--sort", "a column");
  app.Value(state->jobs, "--jobs", kJobsNeeds);
  app.Flag(state->options.recursive, "--recursive");
  app.Flag(state->options.bom, "--bom");
  app.List(state->options.operands, "files");
  return [state] {
    TableOptions& options = state->options;
    const ValueOption& format = state->render.format;
    if (format.Given() && format.text == "pdf") {
      options.format = StatblockFormat::Pdf;
      if (state->render.card.Given() || state->render.qr || state->render.noQr) {
        throw UsageError{"--card, --qr and --no-qr go with design --format pdf"};
      }
      options.render = RenderOptionsOf(state->render);
      options.columns = ColumnsOption(std::vector<std::string>(std::begin(print::kPaperColumns),
                                                               std::end(print::kPaperColumns)));
    } else {
      RefuseRenderOptions(state->render, "-o and --page go with --format pdf");
      const std::string_view others[] = {FormatRow(StatblockFormat::Pdf).name};
      if (format.Given()) options.format = FormatOption(format.text, FormatSet::Table, others);
    }
    if (state->columns.Given()) options.columns = ColumnsOption(SplitCommas(state->columns.text));
    if (state->sort.Given()) {
      options.sort = batch::TableColumnNamed(state->sort.text);
      if (!options.sort) {
        throw UsageError{"--sort: no column is named '" + state->sort.text + "'"};
      }
    }
    if (state->jobs.Given()) options.jobs = JobsOption(state->jobs.text);
    options.bom = BomOption(options.bom, options.format);
    if (FormatRow(options.format).numbered) {
      for (const TableColumn& column : options.columns) {
        if (column.own == TableOwn::Stat) options.numbered.push_back(column.stat);
      }
    }
    if (options.operands.empty()) throw UsageError{"FILE or DIR is missing"};
    return RunTable(options);
  };
}

}  // namespace

extern const Command kTableCommand{"table", "table FILE|DIR...",
                                   "design files and folders of them as one table", kHelp, Declare};

}  // namespace ferrovane::cli
