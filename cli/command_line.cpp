#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/command_registry.h"

#ifndef FERROVANE_VERSION
#error "FERROVANE_VERSION must name the program's version"
#endif

namespace ferrovane::cli {

namespace {

// An operand's name has no leading dash: "file", "files", "values".
bool IsOperand(std::string_view name) {
  return !name.starts_with('-');
}

}  // namespace

void CommandOptions::Value(ValueOption& into, const std::string& name, std::string_view needs) {
  if (app_ == nullptr) {
    if (IsOperand(name)) operands_.push_back({&into, nullptr});
    return;
  }
  parsed_.push_back({&into, app_->add_option(name, into.text, std::string(needs))});
}

void CommandOptions::List(std::vector<std::string>& into, const std::string& name) {
  if (app_ == nullptr) {
    if (IsOperand(name)) operands_.push_back({nullptr, &into});
    return;
  }
  app_->add_option(name, into);
}

void CommandOptions::Flag(bool& into, const std::string& name) {
  if (app_ != nullptr) app_->add_flag(name, into);
}

void CommandOptions::NoteGiven() {
  for (const ParsedValue& parsed : parsed_) parsed.value->given = parsed.option->count() > 0;
}

bool CommandOptions::TakeOperands(std::span<const std::string> words) {
  for (const Operand& operand : operands_) {
    if (words.empty()) break;
    if (operand.list != nullptr) {
      operand.list->assign(words.begin(), words.end());
      words = {};
    } else {
      operand.value->text = words.front();
      operand.value->given = true;
      words = words.subspan(1);
    }
  }
  return words.empty();
}

namespace {

constexpr std::string_view kVersion = "ferrovane-cli " FERROVANE_VERSION "\n";

// The usage's first column is at least this wide, so that its second column
// starts where it always has.
constexpr std::size_t kLeastSynopsisWidth = 27;

using Arguments = std::span<const std::string>;

struct UsageRow {
  std::string_view left;
  std::string_view right;
};

constexpr UsageRow kProgramOptions[] = {{"-h, --help", "this text"},
                                        {"--version", "the program's name and version"}};

void AppendRow(std::string& out, std::size_t width, const UsageRow& row) {
  out += "  ";
  out += row.left;
  out.append(width + 1 - std::min(width, row.left.size()), ' ');
  out += row.right;
  out += '\n';
}

// The program's usage: every command of the table, then the options.
std::string Usage() {
  std::size_t width = kLeastSynopsisWidth;
  for (const Command* command : Commands()) width = std::max(width, command->synopsis.size());
  std::string out = "Usage: ferrovane-cli <command> [options]\n\nCommands:\n";
  for (const Command* command : Commands()) {
    AppendRow(out, width, {command->synopsis, command->summary});
  }
  out += "\nOptions:\n";
  for (const UsageRow& row : kProgramOptions) AppendRow(out, width, row);
  out += "\nRun 'ferrovane-cli <command> --help' for a command's details and examples.\n";
  return out;
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

int ReportProgramUsage(std::string_view problem) {
  std::cerr << EscapeControls("ferrovane-cli: " + std::string(problem)) << "\n\n" << Usage();
  return 2;
}

int ReportCommandUsage(const Command& command, std::string_view problem) {
  std::cerr << EscapeControls("ferrovane-cli " + std::string(command.name) + ": " +
                              std::string(problem))
            << "\n\n"
            << command.help;
  return 2;
}

// The options of a command's arguments: those before a "--", after which
// every argument is an operand.
Arguments OptionsPart(Arguments args) {
  return {args.begin(), std::find(args.begin(), args.end(), "--")};
}

bool AsksForHelp(Arguments args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

// CLI11's message for a value it found missing ("--seed: 1 required TEXT
// missing"), said as this program says it: what the option needs.
std::string MissingValue(const CLI::App& app, std::string_view message) {
  const std::string option(message.substr(0, message.find(':')));
  const CLI::Option* const declared = app.get_option_no_throw(option);
  if (declared == nullptr || declared->get_description().empty()) return std::string(message);
  return option + " needs " + declared->get_description();
}

std::string ParseProblem(const CLI::App& app, const CLI::ParseError& error) {
  return error.get_name() == "ArgumentMismatch" ? MissingValue(app, error.what())
                                                : std::string(error.what());
}

// Arguments left over once the options and operands took theirs. CLI11
// lists the first "--" among them, the mark that ends the options; any later
// one is an operand that found no place.
void RejectExtras(const CLI::App& app) {
  std::vector<std::string> extras = app.remaining();
  if (const auto mark = std::find(extras.begin(), extras.end(), "--"); mark != extras.end()) {
    extras.erase(mark);
  }
  if (!extras.empty()) throw UsageError{"unexpected argument " + Quoted(extras.front())};
}

// A command line of operands alone: no word an option, a "--" or empty.
bool OperandsAlone(Arguments args) {
  return std::none_of(args.begin(), args.end(),
                      [](const std::string& arg) { return arg.empty() || arg.starts_with('-'); });
}

// The command's body once CLI11 has parsed its options and operands.
CommandBody Parse(const Command& command, Arguments args) {
  CLI::App app{"ferrovane-cli " + std::string(command.name)};
  app.set_help_flag();
  app.allow_extras();
  const CLI::Option* const version = app.add_flag("--version");
  CommandOptions options(app);
  const CommandBody body = command.declare(options);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    throw UsageError{ParseProblem(app, error)};
  }
  if (version->count() > 0) {
    return [] {
      std::cout << kVersion;
      return 0;
    };
  }
  RejectExtras(app);
  options.NoteGiven();
  return body;
}

// Operands alone are given their words without a parser: most runs of a
// command are a command and its files, and building CLI11's parser in a
// cold process fetches code nothing else runs (some 30 us of a start of
// about a millisecond). The parser reads every other command line, and this
// one too when a word finds no operand, to say so as it does.
CommandBody Declare(const Command& command, Arguments args) {
  if (OperandsAlone(args)) {
    CommandOptions operands;
    CommandBody body = command.declare(operands);
    if (operands.TakeOperands(args)) return body;
  }
  return Parse(command, args);
}

int RunCommand(const Command& command, Arguments args) {
  if (AsksForHelp(OptionsPart(args))) {
    std::cout << command.help;
    return 0;
  }
  try {
    return Declare(command, args)();
  } catch (const UsageError& error) {
    return ReportCommandUsage(command, error.problem);
  }
}

// "help", "--help" or "-h", alone or with the command whose help is wanted.
int RunHelp(Arguments args) {
  if (args.empty()) {
    std::cout << Usage();
    return 0;
  }
  const Command* const command = FindCommand(args.front());
  if (command == nullptr) return ReportProgramUsage("unknown command " + Quoted(args.front()));
  if (args.size() > 1) return ReportProgramUsage("unexpected argument " + Quoted(args[1]));
  std::cout << command->help;
  return 0;
}

int RunVersion(Arguments args) {
  if (!args.empty()) return ReportProgramUsage("unexpected argument " + Quoted(args.front()));
  std::cout << kVersion;
  return 0;
}

bool IsHelp(std::string_view arg) {
  return arg == "help" || arg == "--help" || arg == "-h";
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
  const std::vector<std::string> all(argv + std::min(argc, 1), argv + argc);
  if (all.empty()) {
    std::cerr << Usage();
    return 2;
  }
  const std::string& first = all.front();
  const Arguments rest = Arguments(all).subspan(1);
  if (IsHelp(first)) return RunHelp(rest);
  if (first == "--version") return RunVersion(rest);
  if (const Command* const command = FindCommand(first)) return RunCommand(*command, rest);
  if (first.starts_with('-')) {
    return ReportProgramUsage("option " + Quoted(first) +
                              " before the command: options follow the command's name");
  }
  return ReportProgramUsage("unknown command " + Quoted(first));
}

}  // namespace ferrovane::cli
