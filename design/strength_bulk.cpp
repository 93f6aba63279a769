#include "design_steps.h"

namespace ferrovane {

void AppendStrengthLines(RunContext&) {}

}  // namespace ferrovane
