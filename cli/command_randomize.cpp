// ferrovane-cli randomize: random weapons from a design, as design files or
// statblocks.

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_io.h"
#include "cli/command.h"
#include "cli/statblock_writer.h"
#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

// Prints one or more random weapons made from one start design, as design files or as statblocks.
// Declare registers the options and returns the body that later turns their texts into
// RandomizeOptions; Randomize then builds the start form, settles seed and count, and picks the
// output. Weapon k is made from its own copy of the start form with seed + k, so it does not
// depend on the weapons before it.
constexpr std::string_view kHelp =
    "Usage: ferrovane-cli randomize [--seed N] [FILE]\n"
    "       ferrovane-cli randomize --count N [--seed N] [--format F] [FILE]\n"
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
    "Options:\n"
    "  --seed N    seed the generator with N, from 0 to 18446744073709551615\n"
    "  --count N   N weapons, each from FILE's design: the k-th (from 0) is the one\n"
    "              '--seed S+k' gives, S the seed given or one from the clock; the\n"
    "              design files are separated by a blank line\n"
    "  --format F  the weapons' statblocks instead: text (each followed by a blank\n"
    "              line), markdown, json (an array with --count, else an object) or\n"
    "              jsonl (one object a line)\n"
    "\n"
    "Exit codes: 0 done; 1 a statblock written stopped on an error; 2 the design\n"
    "file or the command line is wrong.\n"
    "\n"
    "Examples:\n"
    "  ferrovane-cli randomize --seed 7 > random.design\n"
    "  ferrovane-cli randomize --count 50 --seed 5 --format json > loot.json\n";

struct RandomizeOptions {
  std::optional<std::uint64_t> seed;
  std::optional<std::string> file;
  // Empty without --count: one weapon is made then, as with --count 1, but JSON output is a single
  // object instead of an array.
  std::optional<std::size_t> count;
  // None: each weapon as a design file; otherwise its statblock.
  std::optional<StatblockFormat> format;
};

void PrintDesign(const DesignForm& form) {
  std::cout << WriteDesignFile(form.Inputs()) << "# disabled:";
  for (const ControlSpec& spec : kControls) {
    if (!form.Enabled(spec.id)) std::cout << ' ' << spec.name();
  }
  std::cout << "\n# MaxRoFLabel: " << form.MaxRoFLabel() << '\n';
}

// Clock ticks as a seed; two runs that read the same tick get the same seed.
std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// The start form: FILE's fields applied as a user's changes, if FILE is given.
std::optional<DesignForm> StartForm(const RandomizeOptions& options) {
  DesignForm form;
  if (!options.file) return form;
  const std::optional<DesignFile> file = LoadInput(*options.file);
  // The empty result makes Randomize return 2 before it prints anything.
  if (!file) return std::nullopt;
  ApplyAsUserChanges(*file, form);
  return form;
}

// Writes each weapon's statblock; the exit code.
int WriteStatblocks(const DesignForm& start, std::uint64_t seed, std::size_t count,
                    const RandomizeOptions& options) {
  StatblockWriter writer(std::cout, *options.format, options.count.has_value());
  int code = 0;
  for (std::size_t k = 0; k < count; ++k) {
    // A fresh copy, since randomizing the previous weapon again would make this one depend on it.
    // With --seed 5 --count 3 the seeds are 5, 6 and 7, and the last weapon is the one that --seed
    // 7 gives alone.
    DesignForm form = start;
    // The sum is unsigned and wraps: after 18446744073709551615 comes seed 0.
    form.Randomize(seed + k);
    const Statblock statblock = RunDesign(form.Inputs());
    writer.Write(form.Inputs().NameEdit, statblock, form.Inputs());
    // An error does not end the loop: the remaining weapons are still written, and the code stays
    // 1 whatever they give.
    if (statblock.error) code = 1;
  }
  writer.Finish();
  return code;
}

int Randomize(const RandomizeOptions& options) {
  const std::optional<DesignForm> start = StartForm(options);
  if (!start) return 2;
  // Settled once for the whole run, so the weapons' seeds are consecutive. The clock is read even
  // when a seed is given, and its value is then dropped.
  const std::uint64_t seed = options.seed.value_or(ClockSeed());
  const std::size_t count = options.count.value_or(1);
  if (options.format) return WriteStatblocks(*start, seed, count, options);
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) std::cout << '\n';
    DesignForm form = *start;
    form.Randomize(seed + k);
    PrintDesign(form);
  }
  return 0;
}

CommandBody Declare(CommandOptions& app) {
  // Shared by the registered options and the returned body. Declare returns before the body runs,
  // so the body's copy of the pointer keeps the State alive until then.
  struct State {
    RandomizeOptions options;
    ValueOption seed, count, format, file;
  };
  auto state = std::make_shared<State>();
  app.Value(state->seed, "--seed", kSeedNeeds);
  app.Value(state->count, "--count", kCountNeeds);
  app.Value(state->format, "--format", kFormatNeeds);
  app.Value(state->file, "file");
  return [state] {
    RandomizeOptions& options = state->options;
    // An option not given leaves its optional empty, which is how Randomize tells a missing seed
    // from the valid seed 0.
    if (state->seed.Given()) {
      options.seed = WholeOption("--seed", state->seed.text, kSeedNeeds, 0);
    }
    if (state->count.Given()) {
      options.count = WholeOption("--count", state->count.text, kCountNeeds, 1);
    }
    if (state->format.Given()) {
      options.format = FormatOption(state->format.text, FormatSet::Statblock);
    }
    if (state->file.Given()) options.file = state->file.text;
    return Randomize(options);
  };
}

}  // namespace

// Without 'extern' a const object at namespace scope has internal linkage, and the registry, a
// different source file, could not link to it.
extern const Command kRandomizeCommand{"randomize", "randomize [--seed N] [FILE]",
                                       "randomize a design and print it as a design file", kHelp,
                                       Declare};

}  // namespace ferrovane::cli
