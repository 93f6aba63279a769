#include <charconv>
#include <cstdint>
#include <iostream>

#include "cli/cli_commands.h"
#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

constexpr std::string_view kRandomizeHelp =
    "Usage: ferrovane-cli randomize [--seed N] [FILE]\n"
    "\n"
    "Applies the fields of the design file FILE (if given; '-' reads standard input)\n"
    "as a user's changes, presses Randomize, and prints the resulting design: every\n"
    "field as a design file, then '# disabled:' with the disabled controls and\n"
    "'# MaxRoFLabel: ' with the label's text. With --seed N the random generator is\n"
    "seeded with N instead of the clock, so the output is reproducible.\n"
    "\n"
    "The disabled controls follow '# disabled:' each after one blank, in form order;\n"
    "the line is '# disabled:' alone when every control is enabled. The output is\n"
    "itself a design file: 'ferrovane-cli design' reads it.\n"
    "\n"
    "Exit codes: 0 done; 2 the design file or the command line is wrong.\n";

struct RandomizeOptions {
  std::optional<std::uint64_t> seed;
  std::optional<std::string_view> file;
};

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

// The options, or the problem with the command line.
std::optional<RandomizeOptions> ParseOptions(const Args& args, std::string& problem) {
  RandomizeOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--seed" && !options.seed) {
      options.seed = i + 1 < args.size() ? ParseSeed(args[++i]) : std::nullopt;
      if (!options.seed) {
        problem = "--seed needs a whole number from 0 to 18446744073709551615";
        return std::nullopt;
      }
    } else if ((arg.size() > 1 && arg.front() == '-') || options.file) {
      problem = "unexpected argument '" + std::string(arg) + "'";
      return std::nullopt;
    } else {
      options.file = arg;
    }
  }
  return options;
}

void PrintDesign(const DesignForm& form) {
  std::cout << WriteDesignFile(form.Inputs()) << "# disabled:";
  for (const ControlSpec& spec : kControls) {
    if (!form.Enabled(spec.id)) std::cout << ' ' << spec.name;
  }
  std::cout << "\n# MaxRoFLabel: " << form.MaxRoFLabel() << '\n';
}

}  // namespace

int Randomize(const Args& args) {
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kRandomizeHelp;
      return 0;
    }
  }
  std::string problem;
  const std::optional<RandomizeOptions> options = ParseOptions(args, problem);
  if (!options) {
    std::cerr << "ferrovane-cli randomize: " << problem << "\n\n" << kRandomizeHelp;
    return 2;
  }
  DesignForm form;
  if (options->file) {
    const auto content = ReadInput(options->file);
    if (!content) return 2;
    const DesignFile file = ReadDesignFile(*content);
    if (file.error) {
      std::cerr << *file.error << '\n';
      return 2;
    }
    ApplyAsUserChanges(file.fields, form);
  }
  if (options->seed) {
    form.Randomize(*options->seed);
  } else {
    form.Randomize();
  }
  PrintDesign(form);
  return 0;
}

}  // namespace ferrovane::cli
