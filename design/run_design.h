#pragma once

#include <string>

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

// The words that name the edit a run stopped at (Statblock::errorControl),
// as the window's error box and a stopped run's card both give them: "The
// design could not read Damage (DamEdit)."
std::string StoppedAtText(ControlId id);

}  // namespace ferrovane
