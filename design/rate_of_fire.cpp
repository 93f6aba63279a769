#include "design_steps.h"

namespace ferrovane {

void AppendRateOfFireLines(RunContext&) {}

}  // namespace ferrovane
