// ferrovane-cli design: the statblocks of design files.

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/pdf_sheet.h"
#include "cli/render_options.h"
#include "cli/statblock_writer.h"
#include "design/run_design.h"
#include "formats/design_file.h"
#include "formats/file_names.h"

namespace ferrovane::cli {

namespace {

// Runs designs and writes their statblocks, or sends the files down another path, as --format
// asks. The body that Declare returns picks the path: pdf and png go to DesignPdf, design goes to
// WriteDesignFiles, which runs no design, and the rest goes to Design. Design calls DesignOne for
// each file with one StatblockWriter and one DesignFile shared by the whole loop, and finishes the
// writer after the last file. A file that fails raises the exit code without ending the loop.
constexpr std::string_view kHelp =
    "Usage: ferrovane-cli design [--format F] [FILE...]\n"
    "       ferrovane-cli design --format pdf [-o OUT.pdf] [--page a4|letter]\n"
    "                            [--card SIZE] [--qr|--no-qr] [FILE...]\n"
    "       ferrovane-cli design --format png [-o OUT.png|DIR] [--card SIZE] [--no-qr]\n"
    "                            [FILE...]\n"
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
    "A design code ('ferrovane:1....', as 'ferrovane-cli code' prints it) is read\n"
    "in place of a file; a file whose name starts with 'ferrovane:' is reached as\n"
    "'./ferrovane:...'.\n"
    "\n"
    "Options:\n"
    "  --format F  text (the default), markdown, json, jsonl, pdf, png or design:\n"
    "              json writes one object for one file and an array for several\n"
    "              (each with its design's code), jsonl one object a line, pdf a\n"
    "              sheet of cards, one a design, a stopped design's lines so far\n"
    "              marked as stopped, png a card as an image 800 pixels wide;\n"
    "              design writes each design file or code as a design file, as\n"
    "              the window saves it, with no run (a blank line between)\n"
    "  -o OUT      with pdf or png: write to OUT, replaced once written whole,\n"
    "              instead of standard output (never a terminal); a link is\n"
    "              followed, the old file's permissions kept, and anything but\n"
    "              a regular file refused; the images of several designs go into\n"
    "              the folder OUT, each named as its file with .png\n"
    "  --page P    with pdf: the paper, a4 or letter; the locale's by default\n"
    "  --card SIZE with pdf or png: the card's size, poker (63 x 88 mm), index35\n"
    "              (3 x 5 in), index46 (4 x 6 in), a6, or page (as wide as the\n"
    "              page, as long as the statblock); as many cards of a size a\n"
    "              sheet as fit, with cut marks. page for pdf, poker for png by\n"
    "              default\n"
    "  --qr        with pdf or png: a QR code of the design's code on the page-wide\n"
    "              card too\n"
    "  --no-qr     with pdf or png: no QR code on the cards of a size\n"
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
    "  ferrovane-cli design --format pdf --page letter *.design -o armoury.pdf\n"
    "  ferrovane-cli design --format pdf --card poker *.design -o cards.pdf\n"
    "  ferrovane-cli design --format png pistol.design -o pistol.png\n"
    "  ferrovane-cli design --format design ferrovane:1.... > shared.design\n";

struct DesignOptions {
  std::vector<std::string> files;  // none or "-": standard input
  // Never stands for pdf, png or design: the command's body handles those by their text and
  // returns before it sets this.
  StatblockFormat format = StatblockFormat::Text;
};

// --format design: each design written back as the window saves it.
int WriteDesignFiles(const std::vector<std::string>& files) {
  const bool several = files.size() > 1;
  int code = 0;
  bool written = false;
  DesignFile file;
  for (const std::string& path : files) {
    if (!LoadInput(path, several ? path + ": " : "", file)) {
      code = 2;
      continue;
    }
    // The blank line depends on what was written, not on the file's place in the list: with the
    // first of three files unreadable, the output starts with the second design and has one blank
    // line, between the second and the third.
    std::cout << (written ? "\n" : "") << WriteDesignFileWithHeader(file.inputs);
    written = true;
  }
  return code;
}

// Runs one design file and writes its statblock; the exit code of that file.
// With several files every message names its file. `file` is read into,
// reused from file to file.
int DesignOne(const std::string& path, bool several, StatblockWriter& writer, DesignFile& file) {
  const std::string prefix = several ? DisplayFileName(path) + ": " : "";
  // Returns before the writer is touched, so a file that cannot be read adds no statblock to the
  // output.
  if (!LoadInput(path, prefix, file)) return 2;
  const DesignInputs& inputs = file.inputs;
  const Statblock statblock = RunDesign(inputs);
  // A stopped design is written too, so that its lines up to the error are not lost; the error is
  // looked at afterwards.
  writer.Write(path, statblock, inputs);
  if (statblock.error) {
    // The writer is flushed before the message is reported, so that the lines so far come out
    // ahead of it when both streams show on one terminal.
    writer.Flush();
    ReportError(prefix + *statblock.error + ".");
    return 1;
  }
  return 0;
}

int Design(const DesignOptions& options) {
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  // Counts the files named, not those that can be read: with two names and one unreadable file,
  // the other is still written as one of several.
  const bool several = files.size() > 1;
  StatblockWriter writer(std::cout, options.format, several);
  int code = 0;
  DesignFile file;
  for (const std::string& path : files) {
    // Keeps the highest code so far: files that give 0, 2 and 1 leave 0, 2 and 2, so a later,
    // milder failure does not hide an earlier one.
    code = std::max(code, DesignOne(path, several, writer, file));
  }
  // Called once, after the loop and whatever the codes were, because one writer serves all the
  // files and json puts several designs into one array.
  writer.Finish();
  return code;
}

constexpr std::string_view kPdf = "pdf";
constexpr std::string_view kPng = "png";

CommandBody Declare(CommandOptions& app) {
  struct State {
    DesignOptions options;
    RenderValues render;
  };
  // Value and List keep references into this state, which the parser fills after Declare has
  // returned. The shared pointer keeps it at one address, and alive until the body has run.
  auto state = std::make_shared<State>();
  app.Value(state->render.format, "--format", kFormatNeeds);
  DeclareRenderOptions(app, state->render);
  app.List(state->options.files, "files");
  return [state] {
    const ValueOption& format = state->render.format;
    const bool png = format.Given() && format.text == kPng;
    if (png || (format.Given() && format.text == kPdf)) {
      // A UsageError thrown in the body is caught where the command is run, which prints the
      // problem with the help text and returns 2.
      if (png && state->render.page.Given()) throw UsageError{"--page goes with --format pdf"};
      return DesignPdf({state->options.files, RenderOptionsOf(state->render), png});
    }
    // Reached when the format is neither pdf nor png, so a render option given here has nothing to
    // act on and is refused instead of being ignored.
    RefuseRenderOptions(state->render,
                        "-o, --page, --card, --qr and --no-qr go with --format pdf or png");
    if (format.Given() && format.text == kDesignFiles) {
      // WriteDesignFiles fills in no default of its own and would write nothing for an empty list,
      // so "-" is put in here; Design does the same for itself.
      return WriteDesignFiles(state->options.files.empty() ? std::vector<std::string>{"-"}
                                                           : state->options.files);
    }
    // The branches above have returned for these three names, so the text is none of them here;
    // they are passed along as further formats this command knows.
    const std::string_view others[] = {kPdf, kPng, kDesignFiles};
    if (format.Given()) {
      state->options.format = FormatOption(format.text, FormatSet::Statblock, others);
    }
    return Design(state->options);
  };
}

}  // namespace

extern const Command kDesignCommand{"design", "design [FILE...]",
                                    "run design files and print their statblocks", kHelp, Declare};

}  // namespace ferrovane::cli
