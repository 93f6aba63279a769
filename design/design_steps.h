#pragma once

// The steps of a design run, in the order the run calls them.

#include "design/run_context.h"

namespace ferrovane {

// Damage line and its variant lines.
void AppendDamageLines(RunContext& run);

// Range figures and the table accuracy with its quality adjustments; no lines.
void ComputeRangeAndAccuracy(RunContext& run);

// Weight factors, accessory weight and BaseWeight; no lines.
void ComputeBaseWeight(RunContext& run);

// The house-ruled plasma accuracy, then the Acc and Range lines.
void AppendAccuracyAndRangeLines(RunContext& run);

// Gravitic compensator, Rugged, Heavy/Cheap and the rounding of EmptyWeight.
void FinishEmptyWeight(RunContext& run);

// Cells, LoadedWeight and the Weight line.
void AppendWeightLine(RunContext& run);

// RoF lines and the Shots line.
void AppendRateOfFireLines(RunContext& run);

// ST, PRAV ST, Bulk, Rcl and Malf lines.
void AppendStrengthLines(RunContext& run);

// Cost, LC, HP, HT and DR lines.
void AppendCostLines(RunContext& run);

// The notes after the separator line.
void AppendNotes(RunContext& run);

}  // namespace ferrovane
