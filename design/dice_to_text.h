#pragma once

#include <string>

namespace ferrovane {

// A real number of dice as dice notation: "1d-5" to "1d" below one die,
// otherwise a count of dice followed by "d", "d+1", "d+2" or "d-1".
// Fails with an invalid operation for 2^63 dice or more.
std::string DiceToText(double dice);

}  // namespace ferrovane
