/*
 * Two command bodies that take their arguments as plain words and return an exit code. One carries
 * a single design file through reading, parsing, the design run and printing; the other prints the
 * table of controls with their start values. Both look for a help request before they check the
 * arguments, so help wins over a usage error. Results go to standard output and problems to
 * standard error.
 */
#include "cli/cli_commands.h"

#include <iostream>

#include "cli/cli_io.h"
#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kDesignHelp =
    "Usage: ferrovane-cli design [FILE]\n"
    "\n"
    "Reads a design file (FILE, or standard input when FILE is absent or '-') and\n"
    "writes the weapon's statblock to standard output, one line each.\n"
    "\n"
    "A design file holds one control a line as Name=value ('ferrovane-cli fields'\n"
    "lists them); empty lines and lines starting with '#' are ignored, and controls\n"
    "not named keep their start values.\n"
    "\n"
    "Exit codes: 0 the statblock is complete; 1 the design stopped on an error\n"
    "(the lines so far on standard output, the message on standard error);\n"
    "2 the design file or the command line is wrong.\n";

constexpr std::string_view kFieldsHelp =
    "Usage: ferrovane-cli fields\n"
    "\n"
    "Lists every control a design file can set, in form order: its name, kind,\n"
    "start value and caption, and for choices the items with their indices.\n";

std::string_view KindName(const ControlSpec& spec) {
  // The word follows from which lambda accepts the member that VisitMember hands over, not from
  // spec.kind.
  return VisitMember(
      spec, Overloaded{[](TextMember) { return "text"; }, [](FlagMember) { return "flag"; },
                       [](ChoiceMember) { return "choice"; }});
}

// The start value as a design file writes it, a text in double quotes.
std::string StartValue(const ControlSpec& spec) {
  // A default-constructed DesignInputs holds the start values, so they are not listed a second
  // time here.
  const std::string value = ValueText(spec, DesignInputs{});
  return spec.kind == ControlKind::Text ? "\"" + value + "\"" : value;
}

// Matches at any position: "design a.design --help" prints the help and never opens the file.
bool WantsHelp(const Args& args) {
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace

int Design(const Args& args) {
  if (WantsHelp(args)) {
    std::cout << kDesignHelp;
    return 0;
  }
  // A lone "-" has size 1 and passes as standard input, while "-x" is refused as an unknown
  // option. The size test also keeps args[0][0] from being read on an empty argument.
  if (args.size() > 1 || (args.size() == 1 && args[0].size() > 1 && args[0][0] == '-')) {
    std::cerr << "ferrovane-cli design: unexpected argument\n\n" << kDesignHelp;
    return 2;
  }
  const auto content = ReadInput(args.empty() ? std::nullopt : std::optional(args[0]));
  if (!content) return 2;
  const DesignFile file = ReadDesignFile(*content);
  if (file.error) {
    ReportError(*file.error);
    return 2;
  }
  const Statblock statblock = RunDesign(ApplyFields(file.fields));
  // Printed before the error is looked at, so a stopped design still shows the lines it reached.
  std::cout << statblock.lines.Text();
  // Pushes the lines out ahead of the message, which goes to another stream and could otherwise
  // appear first.
  std::cout.flush();
  if (statblock.error) {
    ReportError(*statblock.error + ".");
    return 1;
  }
  return 0;
}

int Fields(const Args& args) {
  if (WantsHelp(args)) {
    std::cout << kFieldsHelp;
    return 0;
  }
  if (!args.empty()) {
    std::cerr << "ferrovane-cli fields: unexpected argument\n\n" << kFieldsHelp;
    return 2;
  }
  for (const ControlSpec& spec : kControls) {
    std::cout << spec.name << "  " << KindName(spec) << "  start " << StartValue(spec) << "  \""
              << spec.caption << "\"\n";
    // The index printed is the item's position from 0; a control without items adds no lines.
    for (std::size_t i = 0; i < spec.items.size(); ++i) {
      std::cout << "    " << i << ": " << spec.items[i] << '\n';
    }
  }
  return 0;
}

}  // namespace ferrovane::cli
