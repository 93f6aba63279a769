#pragma once

#include "design/design_inputs.h"
#include "design/statblock.h"

namespace ferrovane {

struct RunOptions {
  // The decimal separator of the user's locale, for the real numbers read from
  // the edits and the one real printed in the Weight line.
  char decimalSeparator = '.';
};

// One design run over the inputs of the moment.
Statblock RunDesign(const DesignInputs& inputs, const RunOptions& options = {});

}  // namespace ferrovane
