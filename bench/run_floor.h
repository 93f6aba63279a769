#pragma once

// The floor of a design run: the same parses, the same arithmetic through
// the same numeric primitives (DiceOf, Round, Div, Store and the others),
// the same libm calls and integer work as RunDesign for a plasma gun rifle,
// its statblock written straight into one buffer by plain code, with no line
// records, no values and no tables interpreted. What RunDesign costs beyond
// this is the price of its structure.

#include <cstddef>

#include "design/design_inputs.h"

namespace ferrovane {

// Room for the statblock of any design the floor takes.
inline constexpr std::size_t kFloorCapacity = 8192;

// Whether the floor covers the design: a plasma gun rifle with its tech
// level, cell TL and damage as numbers, below the floor's capacity.
bool FloorCovers(const DesignInputs& in);

// Writes the statblock text of a covered design at out (kFloorCapacity
// characters), each line followed by '\n'; returns its length. A run that
// stops writes "error: " and the message after the lines so far.
std::size_t FloorRun(const DesignInputs& in, char* out);

}  // namespace ferrovane
