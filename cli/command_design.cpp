// ferrovane-cli design: the statblocks of design files.

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/pdf_sheet.h"
#include "cli/statblock_writer.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: ferrovane-cli design [--format F] [FILE...]\n"
    "       ferrovane-cli design --format pdf [-o OUT.pdf] [--page a4|letter] [FILE...]\n"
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
    "  --format F  text (the default), markdown, json, jsonl or pdf: json writes\n"
    "              one object for one file and an array for several, jsonl one\n"
    "              object a line, pdf a sheet of cards, one a design, a stopped\n"
    "              design's lines so far marked as stopped\n"
    "  -o OUT      with pdf: write the PDF to OUT, replaced once written whole,\n"
    "              instead of standard output (never a terminal); a link is\n"
    "              followed, the old file's permissions kept, and anything but\n"
    "              a regular file refused\n"
    "  --page P    with pdf: the paper, a4 or letter; the locale's by default\n"
    "\n"
    "Exit codes: 0 the statblock is complete; 1 the design stopped on an error\n"
    "(the lines so far on standard output, the message on standard error);\n"
    "2 the design file or the command line is wrong. With several files, the\n"
    "highest code of any file; a PDF is written only when every file is read.\n"
    "3 the PDF cannot be drawn or written.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli design laser.design\n"
    "  ferrovane-cli design --format json pistol.design rifle.design > arms.json\n"
    "  ferrovane-cli design --format pdf --page letter *.design -o armoury.pdf\n";

struct DesignOptions {
  std::vector<std::string> files;  // none or "-": standard input
  StatblockFormat format = StatblockFormat::Text;
};

// Runs one design file and writes its statblock; the exit code of that file.
// With several files every message names its file. `file` is read into,
// reused from file to file.
int DesignOne(const std::string& path, bool several, StatblockWriter& writer, DesignFile& file) {
  const std::string prefix = several ? path + ": " : "";
  if (!LoadInput(path, prefix, file)) return 2;
  const DesignInputs& inputs = file.inputs;
  const Statblock statblock = RunDesign(inputs);
  writer.Write(path, statblock, inputs);
  if (statblock.error) {
    writer.Flush();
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
  DesignFile file;
  for (const std::string& path : files) {
    code = std::max(code, DesignOne(path, several, writer, file));
  }
  writer.Finish();
  return code;
}

constexpr std::string_view kPdf = "pdf";
constexpr std::string_view kPages[] = {"a4", "letter"};

CommandBody Declare(CommandOptions& app) {
  struct State {
    DesignOptions options;
    ValueOption format, output, page;
  };
  auto state = std::make_shared<State>();
  app.Value(state->format, "--format", kFormatNeeds);
  app.Value(state->output, "-o", "a file name");
  app.Value(state->page, "--page", "a4 or letter");
  app.List(state->options.files, "files");
  return [state] {
    const bool pdf = state->format.Given() && state->format.text == kPdf;
    if (!pdf && (state->output.Given() || state->page.Given())) {
      throw UsageError{"-o and --page go with --format pdf"};
    }
    if (pdf) {
      PdfOptions pdfOptions{state->options.files, std::nullopt, std::nullopt};
      if (state->output.Given()) pdfOptions.output = state->output.text;
      if (state->page.Given()) {
        if (std::ranges::find(kPages, state->page.text) == std::end(kPages)) {
          throw UsageError{"--page needs a4 or letter"};
        }
        pdfOptions.page = state->page.text;
      }
      return DesignPdf(pdfOptions);
    }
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
