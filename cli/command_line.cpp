#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/help_texts.h"

#ifndef FERROVANE_VERSION
#error "FERROVANE_VERSION must name the program's version"
#endif

namespace ferrovane::cli {

namespace {

constexpr std::string_view kVersion = "ferrovane-cli " FERROVANE_VERSION "\n";

constexpr std::string_view kSeedNeeds = "a whole number from 0 to 18446744073709551615";
constexpr std::string_view kCountNeeds = "a whole number from 1 to 18446744073709551615";
constexpr std::string_view kJobsNeeds = "a whole number from 1 to 1024";
constexpr std::uint64_t kMostJobs = 1024;

struct FormatName {
  std::string_view name;
  OutputFormat format;
};

constexpr std::array<FormatName, 4> kStatblockFormats = {{{"text", OutputFormat::Text},
                                                          {"markdown", OutputFormat::Markdown},
                                                          {"json", OutputFormat::Json},
                                                          {"jsonl", OutputFormat::Jsonl}}};
constexpr std::array<FormatName, 5> kTableFormats = {{{"text", OutputFormat::Text},
                                                      {"markdown", OutputFormat::Markdown},
                                                      {"csv", OutputFormat::Csv},
                                                      {"json", OutputFormat::Json},
                                                      {"jsonl", OutputFormat::Jsonl}}};

// A problem with the command line, said after the command's name.
struct UsageError {
  std::string problem;
};

std::optional<std::uint64_t> ParseWhole(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::uint64_t WholeOption(std::string_view name, std::string_view text, std::string_view needs,
                          std::uint64_t least) {
  const std::optional<std::uint64_t> value = ParseWhole(text);
  if (!value || *value < least)
    throw UsageError{std::string(name) + " needs " + std::string(needs)};
  return *value;
}

template <std::size_t N>
std::string FormatChoices(const std::array<FormatName, N>& formats) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) out += i + 1 == N ? " or " : ", ";
    out += formats[i].name;
  }
  return out;
}

template <std::size_t N>
OutputFormat FormatOption(std::string_view text, const std::array<FormatName, N>& formats) {
  const auto found = std::find_if(formats.begin(), formats.end(),
                                  [text](const FormatName& f) { return f.name == text; });
  if (found == formats.end()) throw UsageError{"--format needs " + FormatChoices(formats)};
  return found->format;
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t comma = text.find(',');
    parts.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

using Run = std::function<int()>;

// A value option: the text given, and whether it was given at all.
struct ValueOption {
  std::string text;
  CLI::Option* option = nullptr;

  void Declare(CLI::App& sub, const std::string& name) { option = sub.add_option(name, text); }
  bool Given() const { return option->count() > 0; }
};

unsigned JobsOption(std::string_view text) {
  const std::uint64_t jobs = WholeOption("--jobs", text, kJobsNeeds, 1);
  if (jobs > kMostJobs) throw UsageError{"--jobs needs " + std::string(kJobsNeeds)};
  return static_cast<unsigned>(jobs);
}

Run DeclareDesign(CLI::App& sub) {
  struct State {
    DesignOptions options;
    ValueOption format;
  };
  auto state = std::make_shared<State>();
  state->format.Declare(sub, "--format");
  sub.add_option("files", state->options.files);
  return [state] {
    if (state->format.Given()) {
      state->options.format = FormatOption(state->format.text, kStatblockFormats);
    }
    return Design(state->options);
  };
}

Run DeclareSweep(CLI::App& sub) {
  struct State {
    SweepOptions options;
    ValueOption format, columns, max, jobs;
  };
  auto state = std::make_shared<State>();
  state->format.Declare(sub, "--format");
  state->columns.Declare(sub, "--columns");
  state->max.Declare(sub, "--max");
  state->jobs.Declare(sub, "--jobs");
  sub.add_option("file", state->options.file);
  sub.add_option("values", state->options.axes);
  return [state] {
    SweepOptions& options = state->options;
    if (state->format.Given()) options.format = FormatOption(state->format.text, kTableFormats);
    if (state->columns.Given()) options.columns = SplitCommas(state->columns.text);
    if (state->max.Given()) options.max = WholeOption("--max", state->max.text, kCountNeeds, 1);
    if (state->jobs.Given()) options.jobs = JobsOption(state->jobs.text);
    if (options.file.empty()) throw UsageError{"FILE is missing"};
    if (options.axes.empty()) throw UsageError{"NAME=VALUES is missing"};
    return Sweep(options);
  };
}

Run DeclareRandomize(CLI::App& sub) {
  struct State {
    RandomizeOptions options;
    ValueOption seed, count, format, file;
  };
  auto state = std::make_shared<State>();
  state->seed.Declare(sub, "--seed");
  state->count.Declare(sub, "--count");
  state->format.Declare(sub, "--format");
  state->file.Declare(sub, "file");
  return [state] {
    RandomizeOptions& options = state->options;
    if (state->seed.Given()) {
      options.seed = WholeOption("--seed", state->seed.text, kSeedNeeds, 0);
    }
    if (state->count.Given()) {
      options.count = WholeOption("--count", state->count.text, kCountNeeds, 1);
    }
    if (state->format.Given()) {
      options.format = FormatOption(state->format.text, kStatblockFormats);
    }
    if (state->file.Given()) options.file = state->file.text;
    return Randomize(options);
  };
}

Run DeclareFields(CLI::App&) {
  return [] { return Fields(); };
}

// One command: its name, its --help text and the declaration of its options,
// which gives the run once they are parsed.
struct Command {
  std::string_view name;
  std::string_view help;
  Run (*declare)(CLI::App&);
};

constexpr std::array<Command, 4> kCommands = {{{"design", kDesignHelp, DeclareDesign},
                                               {"sweep", kSweepHelp, DeclareSweep},
                                               {"randomize", kRandomizeHelp, DeclareRandomize},
                                               {"fields", kFieldsHelp, DeclareFields}}};

// What each option taking a value needs, for the message when it is missing.
struct OptionNeeds {
  std::string_view option;
  std::string_view needs;
};

constexpr std::array<OptionNeeds, 6> kOptionNeeds = {{{"--seed", kSeedNeeds},
                                                      {"--count", kCountNeeds},
                                                      {"--max", kCountNeeds},
                                                      {"--jobs", kJobsNeeds},
                                                      {"--columns", "a comma-separated list"},
                                                      {"--format", "a format name"}}};

// CLI11's message for a value it found missing ("--seed: 1 required TEXT
// missing"), said as this program says it.
std::string MissingValue(std::string_view message) {
  const std::string_view option = message.substr(0, message.find(':'));
  for (const OptionNeeds& entry : kOptionNeeds) {
    if (entry.option == option) return std::string(option) + " needs " + std::string(entry.needs);
  }
  return std::string(message);
}

bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

// Arguments CLI11 left over: anything but the "--" that ends the options.
void RejectExtras(const CLI::App& sub) {
  for (const std::string& extra : sub.remaining()) {
    if (extra != "--") throw UsageError{"unexpected argument '" + extra + "'"};
  }
}

int ReportUsage(std::string_view command, std::string_view problem, std::string_view help) {
  std::cerr << EscapeControls("ferrovane-cli " + std::string(command) + ": " + std::string(problem))
            << "\n\n"
            << help;
  return 2;
}

int RunTop(const CLI::App& app, bool help, bool version) {
  const std::vector<std::string> extras = app.remaining();
  if (version) {
    std::cout << kVersion;
    return 0;
  }
  if (help || (!extras.empty() && extras.front() == "help")) {
    std::cout << kUsage;
    return 0;
  }
  if (!extras.empty()) {
    std::cerr << EscapeControls("ferrovane-cli: unknown command '" + extras.front() + "'")
              << "\n\n";
  }
  std::cerr << kUsage;
  return 2;
}

// The command's arguments: those after its name.
std::vector<std::string> ArgumentsOf(const std::vector<std::string>& args, std::string_view name) {
  const auto at = std::find(args.begin(), args.end(), name);
  return at == args.end() ? std::vector<std::string>{}
                          : std::vector<std::string>(at + 1, args.end());
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  CLI::App app{"ferrovane-cli"};
  app.set_help_flag();
  app.allow_extras();
  app.require_subcommand(0, 1);
  bool help = false;
  bool version = false;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);

  std::vector<std::pair<CLI::App*, Run>> subs;
  for (const Command& command : kCommands) {
    CLI::App* sub = app.add_subcommand(std::string(command.name));
    sub->set_help_flag();
    sub->allow_extras();
    sub->add_flag("-h,--help");
    sub->add_flag("--version");
    subs.emplace_back(sub, command.declare(*sub));
  }

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  std::optional<std::string> parseProblem;
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    parseProblem = error.get_name() == "ArgumentMismatch" ? MissingValue(error.what())
                                                          : std::string(error.what());
  }

  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    const Command& command = kCommands[i];
    CLI::App& sub = *subs[i].first;
    if (!sub.parsed()) continue;
    const std::vector<std::string> own = ArgumentsOf(args, command.name);
    if (AsksForHelp(own)) {
      std::cout << command.help;
      return 0;
    }
    if (sub.count("--version") > 0) {
      std::cout << kVersion;
      return 0;
    }
    try {
      if (parseProblem) throw UsageError{*parseProblem};
      RejectExtras(sub);
      return subs[i].second();
    } catch (const UsageError& error) {
      return ReportUsage(command.name, error.problem, command.help);
    }
  }
  if (parseProblem) {
    std::cerr << EscapeControls("ferrovane-cli: " + *parseProblem) << "\n\n" << kUsage;
    return 2;
  }
  return RunTop(app, help, version);
}

}  // namespace ferrovane::cli
