#include "design_steps.h"

namespace ferrovane {

void ComputeBaseWeight(RunContext&) {}

void FinishEmptyWeight(RunContext&) {}

}  // namespace ferrovane
