// ferrovane-cli design: the statblocks of design files.

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/statblock_writer.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: ferrovane-cli design [--format F] [FILE...]\n"
    "\n"
    "Reads a design file (FILE, or standard input when FILE is absent or '-') and\n"
    "writes the weapon's statblock to standard output, one line each. With several\n"
    "files each statblock is headed '# FILE' and followed by a blank line; a file\n"
    "that cannot be read is reported on standard error with its name, and the\n"
    "others still run.\n"
    "\n"
    "A design file holds one control a line as Name=value ('ferrovane-cli fields'\n"
    "lists them); empty lines and lines starting with '#' are ignored, and controls\n"
    "not named keep their start values.\n"
    "\n"
    "Options:\n"
    "  --format F  text (the default), markdown, json or jsonl: json writes one\n"
    "              object for one file and an array for several, jsonl one object\n"
    "              a line\n"
    "\n"
    "Exit codes: 0 the statblock is complete; 1 the design stopped on an error\n"
    "(the lines so far on standard output, the message on standard error);\n"
    "2 the design file or the command line is wrong. With several files, the\n"
    "highest code of any file.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli design laser.design\n"
    "  ferrovane-cli design --format json pistol.design rifle.design > arms.json\n";

struct DesignOptions {
  std::vector<std::string> files;  // none or "-": standard input
  StatblockFormat format = StatblockFormat::Text;
};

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

CommandBody Declare(CommandOptions& app) {
  struct State {
    DesignOptions options;
    ValueOption format;
  };
  auto state = std::make_shared<State>();
  app.Value(state->format, "--format", kFormatNeeds);
  app.List(state->options.files, "files");
  return [state] {
    if (state->format.Given()) {
      state->options.format = FormatOption(state->format.text, FormatSet::Statblock);
    }
    return Design(state->options);
  };
}

}  // namespace

extern const Command kDesignCommand{"design", "design [FILE...]",
                                    "run design files and print their statblocks", kHelp, Declare};

}  // namespace ferrovane::cli
