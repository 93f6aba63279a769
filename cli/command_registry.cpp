#include "cli/command_registry.h"

#include <algorithm>
#include <array>

namespace ferrovane::cli {

// A new command is one file, cli/command_NAME.cpp, defining
//   extern const Command kNameCommand{"name", synopsis, summary, help, Declare};
// (its options, help text with examples and body together), plus its
// declaration and its row below and its file in cli/CMakeLists.txt. The
// program's usage, --help and the dispatch all read this table.
extern const Command kDesignCommand;
extern const Command kSweepCommand;
extern const Command kSearchCommand;
extern const Command kTableCommand;
extern const Command kRandomizeCommand;
extern const Command kFieldsCommand;
extern const Command kCodeCommand;

namespace {

constexpr std::array kCommands = {
    &kDesignCommand,    &kSweepCommand,  &kSearchCommand, &kTableCommand,
    &kRandomizeCommand, &kFieldsCommand, &kCodeCommand,
};

}  // namespace

std::span<const Command* const> Commands() {
  return kCommands;
}

const Command* FindCommand(std::string_view name) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [name](const Command* command) { return command->name == name; });
  return found == kCommands.end() ? nullptr : *found;
}

}  // namespace ferrovane::cli
