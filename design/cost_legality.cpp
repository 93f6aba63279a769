#include "design_steps.h"

namespace ferrovane {

void AppendCostLines(RunContext&) {}

}  // namespace ferrovane
