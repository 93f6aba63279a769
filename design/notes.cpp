#include "design_steps.h"

namespace ferrovane {

void AppendNotes(RunContext&) {}

}  // namespace ferrovane
