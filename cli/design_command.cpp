#include <algorithm>
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/statblock_writer.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

std::string_view KindName(const ControlSpec& spec) {
  return VisitMember(
      spec, Overloaded{[](TextMember) { return "text"; }, [](FlagMember) { return "flag"; },
                       [](ChoiceMember) { return "choice"; }});
}

// The start value as a design file writes it, a text in double quotes.
std::string StartValue(const ControlSpec& spec) {
  const std::string value = ValueText(spec, DesignInputs{});
  return spec.kind == ControlKind::Text ? "\"" + value + "\"" : value;
}

// Runs one design file and writes its statblock; the exit code of that file.
// With several files every message names its file.
int DesignOne(const std::string& path, bool several, StatblockWriter& writer) {
  const std::string prefix = several ? path + ": " : "";
  const std::optional<DesignFile> file = LoadInput(path, prefix);
  if (!file) return 2;
  const DesignInputs& inputs = file->inputs;
  const Statblock statblock = RunDesign(inputs);
  writer.Write(path, statblock, inputs);
  if (statblock.error) {
    std::cout.flush();
    ReportError(prefix + *statblock.error + ".");
    return 1;
  }
  return 0;
}

}  // namespace

int Design(const DesignOptions& options) {
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  const bool several = files.size() > 1;
  StatblockWriter writer(std::cout, options.format, several);
  int code = 0;
  for (const std::string& path : files) code = std::max(code, DesignOne(path, several, writer));
  writer.Finish();
  return code;
}

int Fields() {
  for (const ControlSpec& spec : kControls) {
    std::cout << spec.name << "  " << KindName(spec) << "  start " << StartValue(spec) << "  \""
              << spec.caption << "\"\n";
    for (std::size_t i = 0; i < spec.items.size(); ++i) {
      std::cout << "    " << i << ": " << spec.items[i] << '\n';
    }
  }
  return 0;
}

}  // namespace ferrovane::cli
