#pragma once

// The properties the fuzz targets check, as functions the regression tests
// share: each gives the fault it found, or nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design/design_inputs.h"

namespace ferrovane::fuzz {

using Fault = std::optional<std::string>;

// A design run over the inputs stops only with one of the run's own messages,
// always keeps its header line, and gives the same statblock when run again.
Fault CheckRun(const DesignInputs& inputs);

// Any text either reads as a design file, writes back to the same inputs and
// runs (CheckRun), or gives one "design file line N: " error and no fields.
Fault CheckDesignFile(std::string_view content);

// The bytes, after a first byte that picks the layer, as a design code's
// text, as the compressed records inside a code, or as the records: a code
// either reads to a design that its design file and its own code read back
// to and that runs (CheckRun), or is refused with a message and no part of a
// design.
Fault CheckDesignCode(std::span<const std::uint8_t> bytes);

// The bytes as a sequence of a user's steps on the form model: a change of an
// enabled control to a value it offers, or Randomize with a seed. After every
// step the control rules hold and a view that follows the change notifications
// shows what the model holds; at the end the form's inputs pass CheckRun.
Fault CheckFormSteps(std::span<const std::uint8_t> steps);

}  // namespace ferrovane::fuzz
