#include "design_steps.h"

namespace ferrovane {

void ComputeRangeAndAccuracy(RunContext&) {}

void AppendAccuracyAndRangeLines(RunContext&) {}

}  // namespace ferrovane
