/*
 * Makes random designs from one start form and prints each as a design file or, when a format is
 * given, as a statblock. Randomize loads the start form once, then draws weapon k from a fresh
 * copy of it with seed + k, so that no weapon builds on the one before. The exit code is 2 when
 * the start form cannot be had, 1 when a statblock carries an error, else 0.
 */
#include <algorithm>
#include <chrono>
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_io.h"
#include "cli/statblock_writer.h"
#include "design/run_design.h"
#include "form/design_form.h"
#include "formats/design_file.h"

namespace ferrovane::cli {

namespace {

void PrintDesign(const DesignForm& form) {
  std::cout << WriteDesignFile(form.Inputs()) << "# disabled:";
  for (const ControlSpec& spec : kControls) {
    if (!form.Enabled(spec.id)) std::cout << ' ' << spec.name;
  }
  std::cout << "\n# MaxRoFLabel: " << form.MaxRoFLabel() << '\n';
}

std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// The start form: FILE's fields applied as a user's changes, if FILE is given.
std::optional<DesignForm> StartForm(const RandomizeOptions& options) {
  DesignForm form;
  if (!options.file) return form;
  const std::optional<DesignFile> file = LoadInput(*options.file);
  if (!file) return std::nullopt;
  ApplyAsUserChanges(*file, form);
  return form;
}

// Writes each weapon's statblock; the exit code.
int WriteStatblocks(const DesignForm& start, std::uint64_t seed, std::size_t count,
                    const RandomizeOptions& options) {
  // Whether a count was given decides, not its size: a count of 1 still makes a JSON array, of one
  // element.
  StatblockWriter writer(std::cout, *options.format, options.count.has_value());
  int code = 0;
  for (std::size_t k = 0; k < count; ++k) {
    DesignForm form = start;
    form.Randomize(seed + k);
    const Statblock statblock = RunDesign(form.Inputs());
    writer.Write(form.Inputs().NameEdit, statblock, form.Inputs());
    // One failed design marks the exit code, and the rest are still written.
    if (statblock.error) code = 1;
  }
  writer.Finish();
  return code;
}

}  // namespace

int Randomize(const RandomizeOptions& options) {
  const std::optional<DesignForm> start = StartForm(options);
  if (!start) return 2;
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

}  // namespace ferrovane::cli
