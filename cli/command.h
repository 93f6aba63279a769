#pragma once

// One command of ferrovane-cli: its name, its help text with examples, and
// the declaration of its options, which gives its body. Each command lives in
// its own file cli/command_NAME.cpp and is listed by one row of the table in
// cli/command_registry.cpp.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/statblock_writer.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace ferrovane::cli {

// The body of a command, run once its options are parsed: the exit code,
// 0 success, 1 a design run stopped on an error, 2 a usage or input problem.
// Output goes to std::cout, messages to std::cerr.
using CommandBody = std::function<int()>;

class CommandOptions;

struct Command {
  std::string_view name;
  // Its line of the program's usage: the synopsis, then what it does.
  std::string_view synopsis;
  std::string_view summary;
  // The text of 'COMMAND --help', ending with examples.
  std::string_view help;
  // Declares the options and operands; the body reads what was parsed.
  CommandBody (*declare)(CommandOptions&);
};

// A problem with the command line, said after the command's name with the
// command's help. A body throws it for an option's value it cannot take.
struct UsageError {
  std::string problem;
};

// An option or operand taking a value: the text given, and whether it was
// given at all.
struct ValueOption {
  std::string text;
  bool given = false;

  bool Given() const { return given; }
};

// The options and operands of one command. Declared on the parser of its
// command line (CLI11), which is known only to the command line's own file;
// or, for a command line of operands alone, kept here and given their words
// in order, as the parser would give them, without building a parser.
class CommandOptions {
 public:
  explicit CommandOptions(CLI::App& app) : app_(&app) {}
  CommandOptions() = default;

  // An option ("--seed") or an operand ("file") of one value; what it needs
  // ("a whole number from 1 to 1024") is said when its value is missing.
  void Value(ValueOption& into, const std::string& name, std::string_view needs = {});
  // An option that may be given many times ("--vary"), or the operand that
  // takes every word still free ("files"): each value, in order.
  void List(std::vector<std::string>& into, const std::string& name);
  // An option without a value ("--recursive").
  void Flag(bool& into, const std::string& name);

  // Once the parser has read the command line: which values were given.
  void NoteGiven();
  // Without a parser: each operand takes its words, in the order declared.
  // False when a word is left with no operand to take it.
  bool TakeOperands(std::span<const std::string> words);

 private:
  // A value option declared on the parser, whose count tells if it was given.
  struct ParsedValue {
    ValueOption* value;
    const CLI::Option* option;
  };
  // An operand kept without a parser: one value, or a list taking the rest.
  struct Operand {
    ValueOption* value;
    std::vector<std::string>* list;
  };

  CLI::App* app_ = nullptr;
  std::vector<ParsedValue> parsed_;
  std::vector<Operand> operands_;
};

inline constexpr std::string_view kSeedNeeds = "a whole number from 0 to 18446744073709551615";
inline constexpr std::string_view kCountNeeds = "a whole number from 1 to 18446744073709551615";
inline constexpr std::string_view kJobsNeeds = "a whole number from 1 to 1024";
inline constexpr std::string_view kFormatNeeds = "a format name";
// The --format of design and search that writes each design as a design
// file, with no run.
inline constexpr std::string_view kDesignFiles = "design";

// The option's text as a whole number of at least `least`, or a UsageError
// saying what it needs.
std::uint64_t WholeOption(std::string_view name, std::string_view text, std::string_view needs,
                          std::uint64_t least);

// The threads --jobs asks for, or a UsageError saying what it needs.
unsigned JobsOption(std::string_view text);

// The formats of a statblock (design, randomize) and of a table (sweep), as
// the catalogue of formats offers them.
enum class FormatSet { Statblock, Table };

// The --format named, or a UsageError listing the formats of the set and
// then `others`, the formats the command draws or writes beside them (pdf,
// design), so that the message names every format the command takes.
StatblockFormat FormatOption(std::string_view text, FormatSet set,
                             std::span<const std::string_view> others = {});

std::vector<std::string> SplitCommas(std::string_view text);

// What --bom puts before a CSV table: the UTF-8 byte-order mark that some
// spreadsheet programs need to read the text as UTF-8.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether --bom is given, or a UsageError where the format is not CSV.
bool BomOption(bool given, StatblockFormat format);

}  // namespace ferrovane::cli
