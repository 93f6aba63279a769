/*
 * Runs a design once for every combination of the varied controls' values and writes the results
 * as one table or as JSON objects. RunSweep checks the columns and the axes before it reads the
 * design file, so a bad argument costs no input. RunVariants then steps through the combinations
 * and hands each result to a visitor, which fills a table or writes an object. A SweepError ends
 * the command with code 2 before anything goes to standard output; 1 means that some run did not
 * complete.
 */
#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/statblock_writer.h"
#include "cli/sweep_axis.h"
#include "cli/table.h"
#include "design/numeric.h"
#include "design/run_design.h"
#include "formats/design_file.h"
#include "formats/statblock_export.h"

namespace ferrovane::cli {

namespace {

// Not checked by Columns as the user's names are: a label that matches no main line gives blank
// cells, not an error.
constexpr std::array<std::string_view, 12> kStandardColumns = {
    "Damage", "Acc", "Range", "Weight", "RoF", "Shots", "ST", "Bulk", "Rcl", "Malf", "Cost", "LC"};

constexpr std::string_view kErrorColumn = "Error";

bool IsStatLabel(std::string_view label) {
  return !label.empty() && std::any_of(kStatFormats.begin(), kStatFormats.end(),
                                       [label](const StatFormat& f) { return f.label == label; });
}

// The value of the main line with that label; empty when the run wrote none.
std::string_view StatOf(const StatblockLines& lines, std::string_view label) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineParts parts = lines.Parts(i);
    // The first match wins if a label comes twice.
    if (parts.kind == LineKind::Main && parts.label == label) return parts.value;
  }
  return {};
}

struct SweepError {
  std::string problem;
};

std::vector<std::string> Columns(const SweepOptions& options) {
  if (options.columns.empty()) return {kStandardColumns.begin(), kStandardColumns.end()};
  for (const std::string& column : options.columns) {
    if (!IsStatLabel(column)) {
      throw SweepError{"--columns: no column is named '" + column + "'"};
    }
  }
  return options.columns;
}

std::vector<SweepAxis> Axes(const SweepOptions& options) {
  std::vector<AxisPlan> plans;
  // Starting at 1, the product is 1 for no axes, which is the base design run once; 11 values by 3
  // make 33. A long double keeps a huge product from wrapping round to a small number.
  long double variants = 1;
  for (const std::string& argument : options.axes) {
    std::string problem;
    std::optional<AxisPlan> plan = PlanAxis(argument, problem);
    if (!plan) throw SweepError{problem};
    for (const AxisPlan& earlier : plans) {
      // Pointers to the control are compared, so the check goes by control and not by the
      // argument's text.
      if (earlier.spec == plan->spec) {
        throw SweepError{"'" + argument + "': " + std::string(plan->spec->name) +
                         " is varied twice"};
      }
    }
    variants *= plan->count;
    plans.push_back(std::move(*plan));
  }
  // The limit is tested on the counts alone, before MakeAxis makes a single field.
  if (variants > static_cast<long double>(options.max)) {
    throw SweepError{"the sweep has " + FormatReal(static_cast<double>(variants), '.') +
                     " variants, more than --max " + std::to_string(options.max) +
                     ": raise --max to run it"};
  }
  std::vector<SweepAxis> axes;
  for (const AxisPlan& plan : plans) axes.push_back(MakeAxis(plan));
  return axes;
}

// Runs every variant, the first axis changing slowest, and hands each to
// `visit` with its varied fields. True when every run is complete.
template <typename Visit>
bool RunVariants(const DesignInputs& base, const std::vector<SweepAxis>& axes, Visit visit) {
  std::vector<std::size_t> at(axes.size(), 0);
  std::vector<const FieldValue*> varied(axes.size());
  bool complete = true;
  for (;;) {
    DesignInputs inputs = base;
    for (std::size_t a = 0; a < axes.size(); ++a) {
      varied[a] = &axes[a].values[at[a]];
      ApplyField(*varied[a], inputs);
    }
    const Statblock statblock = RunDesign(inputs);
    // An incomplete run does not stop the sweep; it only fixes the result at false.
    complete = complete && statblock.Completed();
    visit(varied, statblock, inputs);
    // Counts up like an odometer, last axis first: with 2 and 3 values, (0,2) rolls the last back
    // to 0 and goes on to (1,0). After (1,2) both roll over, a reaches 0 and the sweep ends. Each
    // axis needs at least one value.
    std::size_t a = axes.size();
    while (a > 0 && ++at[a - 1] == axes[a - 1].values.size()) at[--a] = 0;
    if (a == 0) return complete;
  }
}

// The table of every variant: the varied values, the columns, and the Error
// column when a run stopped.
bool FillTable(const DesignInputs& base, const std::vector<SweepAxis>& axes,
               const std::vector<std::string>& columns, Table& table) {
  // Kept beside the rows, one for each, because only after the last run is it known whether the
  // column is needed.
  std::vector<std::string> errors;
  const bool complete =
      RunVariants(base, axes,
                  [&](const std::vector<const FieldValue*>& varied, const Statblock& statblock,
                      const DesignInputs&) {
                    std::vector<std::string> row;
                    for (const FieldValue* field : varied) row.push_back(ShownValue(*field));
                    for (const std::string& column : columns)
                      row.emplace_back(StatOf(statblock.lines, column));
                    errors.push_back(statblock.error ? *statblock.error + "." : "");
                    table.rows.push_back(std::move(row));
                  });
  if (!complete) {
    table.header.emplace_back(kErrorColumn);
    for (std::size_t r = 0; r < table.rows.size(); ++r) table.rows[r].push_back(errors[r]);
  }
  return complete;
}

// Every variant as its design object with "varied": control name to value.
bool WriteObjects(const DesignInputs& base, const std::vector<SweepAxis>& axes,
                  OutputFormat format) {
  StatblockWriter writer(std::cout, format, true);
  const bool complete = RunVariants(
      base, axes,
      [&writer](const std::vector<const FieldValue*>& varied, const Statblock& statblock,
                const DesignInputs& inputs) {
        nlohmann::ordered_json object = StatblockJson(statblock, inputs);
        // The values go in as text, as a table would show them, and in the order of the axes,
        // which ordered_json keeps.
        nlohmann::ordered_json& values = object["varied"] = nlohmann::ordered_json::object();
        for (const FieldValue* field : varied) {
          values[std::string(field->spec->name)] = ShownValue(*field);
        }
        writer.WriteObject(object);
      });
  writer.Finish();
  return complete;
}

std::string Render(const Table& table, OutputFormat format) {
  switch (format) {
    case OutputFormat::Markdown:
      return MarkdownTable(table);
    case OutputFormat::Csv:
      return Csv(table);
    // Json and Jsonl do not come here from RunSweep, which sends them to WriteObjects.
    case OutputFormat::Text:
    case OutputFormat::Json:
    case OutputFormat::Jsonl:
      break;
  }
  return AlignedText(table);
}

int RunSweep(const SweepOptions& options) {
  const std::vector<std::string> columns = Columns(options);
  const std::vector<SweepAxis> axes = Axes(options);
  const std::optional<DesignFile> file = LoadInput(options.file);
  if (!file) return 2;
  const DesignInputs& base = file->inputs;
  if (options.format == OutputFormat::Json || options.format == OutputFormat::Jsonl) {
    return WriteObjects(base, axes, options.format) ? 0 : 1;
  }
  Table table;
  // The header takes the axes, then the columns, the order in which FillTable builds each row; the
  // Error column is added there if needed.
  for (const SweepAxis& axis : axes) table.header.emplace_back(axis.spec->name);
  table.header.insert(table.header.end(), columns.begin(), columns.end());
  const bool complete = FillTable(base, axes, columns, table);
  std::cout << Render(table, options.format);
  return complete ? 0 : 1;
}

}  // namespace

int Sweep(const SweepOptions& options) {
  try {
    return RunSweep(options);
  } catch (const SweepError& error) {
    ReportError("ferrovane-cli sweep: " + error.problem);
    return 2;
  }
}

}  // namespace ferrovane::cli
