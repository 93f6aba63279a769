#pragma once

#include <string>

#include "design/statblock.h"

namespace ferrovane {

// A real number of dice in dice notation: 1 die and -5 to 0 adds below one
// die, otherwise a count of dice and 0, +1, +2 or -1 adds.
// Fails with an invalid operation for 2^63 dice or more.
DiceValue DiceOf(double dice);

// Dice notation as text, as a statblock line writes it: "1d-5" to "1d",
// "3d", "3d+1", "3d+2", "4d-1".
std::string DiceToText(DiceValue dice);
std::string DiceToText(double dice);

}  // namespace ferrovane
