#include "design_steps.h"

namespace ferrovane {

void AppendWeightLine(RunContext&) {}

}  // namespace ferrovane
