/*
 * Runs the design steps in a fixed order over one shared RunContext, which writes straight into
 * the returned Statblock. A RunError ends the run early, keeping the lines already appended.
 */
#include "design/run_design.h"

#include "design/choice_items.h"
#include "design/design_steps.h"
#include "design/run_context.h"

namespace ferrovane {

namespace {

void ReadDamage(RunContext& run) {
  run.DamageDice = run.Real(run.in.DamEdit);
  run.DfValue = run.RealOr(run.in.DFEdit, 1.0);
  // With a muzzle port, 3 dice become 2.75, stored as a double before the later steps.
  if (run.in.MuzzleBox == kMuzzlePort) run.DamageDice = Store(Ext{run.DamageDice} - 0.25L);
}

void Run(RunContext& run) {
  run.AppendHeader();
  ReadDamage(run);
  AppendDamageLines(run);
  ComputeRangeAndAccuracy(run);
  ComputeBaseWeight(run);
  AppendAccuracyAndRangeLines(run);
  FinishEmptyWeight(run);
  // Adds the cells to run.EmptyWeight, which must be final by now.
  AppendWeightLine(run);
  AppendRateOfFireLines(run);
  AppendStrengthLines(run);
  AppendCostLines(run);
  run.AppendSeparator();
  AppendNotes(run);
}

}  // namespace

Statblock RunDesign(const DesignInputs& inputs, const RunOptions& options) {
  Statblock statblock;
  RunContext run(inputs, options.decimalSeparator, statblock);
  try {
    Run(run);
  } catch (const RunError& error) {
    statblock.error = error.message();
    // Names an edit only when a raising parse threw midway; an arithmetic fault leaves it empty.
    statblock.errorControl = run.ReadingControl();
  }
  return statblock;
}

std::string StoppedAtText(ControlId id) {
  const ControlSpec& spec = Spec(id);
  std::string text = "The design could not read ";
  text.append(spec.caption()).append(" (").append(spec.name()).append(").");
  return text;
}

}  // namespace ferrovane
