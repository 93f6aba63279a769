#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/sweep_axis.h"
#include "cli/table.h"
#include "design/numeric.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

constexpr std::array<std::string_view, 12> kStandardColumns = {
    "Damage", "Acc", "Range", "Weight", "RoF", "Shots", "ST", "Bulk", "Rcl", "Malf", "Cost", "LC"};

// Every column a sweep can show: the standard ones and the three after them.
constexpr std::array<std::string_view, 15> kKnownColumns = {
    "Damage", "Acc",  "Range", "Weight", "RoF", "Shots", "ST", "Bulk",
    "Rcl",    "Malf", "Cost",  "LC",     "HP",  "HT",    "DR"};

constexpr std::string_view kErrorColumn = "Error";

// The value of the stat line with that label: "Label: value" or "Label value";
// empty when the run wrote no such line.
std::string_view StatOf(const StatblockLines& lines, std::string_view label) {
  for (std::string_view line : lines) {
    if (!line.starts_with(label)) continue;
    std::string_view rest = line.substr(label.size());
    if (rest.starts_with(": ")) return rest.substr(2);
    if (rest.starts_with(" ")) return rest.substr(1);
  }
  return {};
}

struct SweepError {
  std::string problem;
};

std::vector<std::string> Columns(const SweepOptions& options) {
  if (options.columns.empty()) return {kStandardColumns.begin(), kStandardColumns.end()};
  for (const std::string& column : options.columns) {
    if (std::find(kKnownColumns.begin(), kKnownColumns.end(), column) == kKnownColumns.end()) {
      throw SweepError{"--columns: no column is named '" + column + "'"};
    }
  }
  return options.columns;
}

std::vector<SweepAxis> Axes(const SweepOptions& options) {
  std::vector<AxisPlan> plans;
  long double variants = 1;
  for (const std::string& argument : options.axes) {
    std::string problem;
    std::optional<AxisPlan> plan = PlanAxis(argument, problem);
    if (!plan) throw SweepError{problem};
    for (const AxisPlan& earlier : plans) {
      if (earlier.spec == plan->spec) {
        throw SweepError{"'" + argument + "': " + std::string(plan->spec->name) +
                         " is varied twice"};
      }
    }
    variants *= plan->count;
    plans.push_back(std::move(*plan));
  }
  if (variants > static_cast<long double>(options.max)) {
    throw SweepError{"the sweep has " + FormatReal(static_cast<double>(variants), '.') +
                     " variants, more than --max " + std::to_string(options.max) +
                     ": raise --max to run it"};
  }
  std::vector<SweepAxis> axes;
  for (const AxisPlan& plan : plans) axes.push_back(MakeAxis(plan));
  return axes;
}

// Runs every variant, the first axis changing slowest, and fills the table.
// True when every run is complete.
bool RunVariants(const DesignInputs& base, const std::vector<SweepAxis>& axes,
                 const std::vector<std::string>& columns, Table& table) {
  std::vector<std::size_t> at(axes.size(), 0);
  bool complete = true;
  std::vector<std::string> errors;
  for (;;) {
    DesignInputs inputs = base;
    std::vector<std::string> row;
    for (std::size_t a = 0; a < axes.size(); ++a) {
      const FieldValue& field = axes[a].values[at[a]];
      inputs = ApplyFields({field}, std::move(inputs));
      row.push_back(ShownValue(field));
    }
    const Statblock statblock = RunDesign(inputs);
    for (const std::string& column : columns) row.emplace_back(StatOf(statblock.lines, column));
    errors.push_back(statblock.error ? *statblock.error + "." : "");
    complete = complete && statblock.Completed();
    table.rows.push_back(std::move(row));
    std::size_t a = axes.size();
    while (a > 0 && ++at[a - 1] == axes[a - 1].values.size()) at[--a] = 0;
    if (a == 0) break;
  }
  if (!complete) {
    table.header.emplace_back(kErrorColumn);
    for (std::size_t r = 0; r < table.rows.size(); ++r) table.rows[r].push_back(errors[r]);
  }
  return complete;
}

std::string Render(const Table& table, OutputFormat format) {
  switch (format) {
    case OutputFormat::Markdown:
      return MarkdownTable(table);
    case OutputFormat::Csv:
      return Csv(table);
    default:
      return AlignedText(table);
  }
}

int RunSweep(const SweepOptions& options) {
  const std::vector<std::string> columns = Columns(options);
  const std::vector<SweepAxis> axes = Axes(options);
  const auto content = ReadInput(options.file);
  if (!content) return 2;
  const DesignFile file = ReadDesignFile(*content);
  if (file.error) {
    ReportError(*file.error);
    return 2;
  }
  Table table;
  for (const SweepAxis& axis : axes) table.header.emplace_back(axis.spec->name);
  table.header.insert(table.header.end(), columns.begin(), columns.end());
  const bool complete = RunVariants(ApplyFields(file.fields), axes, columns, table);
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
