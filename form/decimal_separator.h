#pragma once

// The decimal separator of the edits that hold real numbers. A design file
// writes its numbers with '.', whatever the desktop's language; the form
// holds them as the user types them, with the separator of the user's
// locale, which the design run reads them with.

#include <string>
#include <vector>

#include "design/design_inputs.h"

namespace ferrovane {

// The edits the design run reads as real numbers.
inline constexpr ControlId kRealNumberEdits[] = {ControlId::DamEdit, ControlId::RoFEdit,
                                                 ControlId::DFEdit, ControlId::ArbWeight,
                                                 ControlId::ArbCF};

// The real-number edits' texts written with the separator `to` in place of
// `from`, and `from` in place of `to`: a text reads the same number with
// `to` as it read with `from`, and a text that was no number stays none.
DesignInputs WithDecimalSeparator(DesignInputs inputs, char from, char to);

// A design file written by a window in a language that writes numbers with
// a decimal comma: the real-number edits whose text is no number with '.'
// but one with ','. Each is rewritten with '.', the number it was meant as;
// the edits rewritten are returned in form order.
std::vector<ControlId> ReadDecimalCommas(DesignInputs& inputs);

}  // namespace ferrovane
