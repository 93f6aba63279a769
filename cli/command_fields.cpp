// ferrovane-cli fields: every control a design file can set.

#include <iostream>

#include "cli/command.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: ferrovane-cli fields\n"
    "\n"
    "Lists every control a design file can set, in form order: its name, kind,\n"
    "start value and caption, and for choices the items with their indices.\n"
    "\n"
    "Example:\n"
    "  ferrovane-cli fields | grep -A21 BeamTypeBox\n";

std::string_view KindName(const ControlSpec& spec) {
  // Chosen by the type of the member behind the control, one lambda for each type.
  return VisitMember(
      spec, Overloaded{[](TextMember) { return "text"; }, [](FlagMember) { return "flag"; },
                       [](ChoiceMember) { return "choice"; }});
}

// The start value as a design file writes it, a text in double quotes.
std::string StartValue(const ControlSpec& spec) {
  // Fresh inputs carry the start values, so the listing follows any change to those defaults.
  const std::string value = ValueText(spec, DesignInputs{});
  return spec.kind == ControlKind::Text ? "\"" + value + "\"" : value;
}

int Fields() {
  for (const ControlSpec& spec : kControls) {
    std::cout << spec.name() << "  " << KindName(spec) << "  start " << StartValue(spec) << "  \""
              << spec.caption() << "\"\n";
    // Choices get one indented line an item, numbered from 0; an empty item list prints nothing.
    for (std::size_t i = 0; i < spec.items.size(); ++i) {
      std::cout << "    " << i << ": " << spec.items[i] << '\n';
    }
  }
  return 0;
}

// Declares no operand, so with "fields x" TakeOperands finds no place for the word and the parser
// reports it as an unexpected argument.
CommandBody Declare(CommandOptions&) {
  return [] { return Fields(); };
}

}  // namespace

// Needs extern to be visible outside this file, as a const object is otherwise local to it.
extern const Command kFieldsCommand{"fields", "fields", "list every control of a design file",
                                    kHelp, Declare};

}  // namespace ferrovane::cli
