/*
 * Rewrites the texts of the real-number edits between '.' and another decimal separator, on a copy
 * for the form and in place for files written with commas.
 */
#include "form/decimal_separator.h"

#include <algorithm>

#include "design/numeric.h"

namespace ferrovane {

namespace {

std::string& TextOf(DesignInputs& inputs, ControlId id) {
  return inputs.*Spec(id).text;
}

// Both ways in one pass: from '.' to ',' turns "1.5" into "1,5", and "1,5" into "1.5", which stays
// no number.
void SwapSeparators(std::string& text, char from, char to) {
  for (char& c : text) {
    if (c == from) {
      c = to;
    } else if (c == to) {
      c = from;
    }
  }
}

bool IsNumber(const std::string& text, char separator) {
  double value = 0;
  return TryParseReal(text, separator, value);
}

}  // namespace

DesignInputs WithDecimalSeparator(DesignInputs inputs, char from, char to) {
  if (from == to) return inputs;
  for (const ControlId id : kRealNumberEdits) SwapSeparators(TextOf(inputs, id), from, to);
  return inputs;
}

std::vector<ControlId> ReadDecimalCommas(DesignInputs& inputs) {
  std::vector<ControlId> read;
  for (const ControlId id : kRealNumberEdits) {
    std::string& text = TextOf(inputs, id);
    // "1.5" and "abc" are left alone; "1,5" becomes "1.5".
    if (IsNumber(text, '.') || !IsNumber(text, ',')) continue;
    std::ranges::replace(text, ',', '.');
    read.push_back(id);
  }
  return read;
}

}  // namespace ferrovane
