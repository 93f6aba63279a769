/*
 * Turns an argument such as NAME=0..1:0.1 into the list of field values a control is to take. It
 * works in two steps: PlanAxis checks the argument and counts its values, and MakeAxis makes the
 * fields from the plan. Between the two the caller can refuse a count that is too large. The
 * checks throw AxisError through Reject, and PlanAxis turns that into a problem text, so callers
 * see no exception of this kind.
 */
#include "cli/sweep_axis.h"

#include <cmath>
#include <cstdint>

#include "design/numeric.h"

namespace ferrovane::cli {

namespace {

// Design files write reals with a full stop, whatever the locale.
constexpr char kSeparator = '.';

// A range's count is rounded up across this much of a step, so that
// 0..1:0.1 ends at 1 although ten steps of 0.1 add up to a hair more.
constexpr long double kStepSlack = 1e-9L;

// A problem in one argument: the argument quoted, then what is wrong.
struct AxisError {
  std::string what;
};

[[noreturn]] void Reject(std::string what) {
  throw AxisError{std::move(what)};
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

bool IsNumberEdit(const ControlSpec& spec) {
  return spec.kind == ControlKind::Text && spec.id != ControlId::NameEdit;
}

std::string ChoiceBounds(const ControlSpec& spec) {
  return "-1 to " + std::to_string(spec.items.size() - 1);
}

double Number(std::string_view text) {
  double value = 0;
  // Empty text and a leading blank are refused here, whatever the parser makes of them; empty is
  // tested first, as front() needs a character.
  if (!TryParseReal(text, kSeparator, value) || text.empty() || text.front() == ' ') {
    Reject(Quoted(text) + " is not a number");
  }
  return value;
}

int ChoiceIndex(const ControlSpec& spec, std::string_view text) {
  std::int32_t index = 0;
  if (!TryParseInt(text, index) || text.empty() || text.front() == ' ') {
    Reject(Quoted(text) + " is not a whole number");
  }
  // -1 is allowed beside the items: with 5 of them, -1 to 4 pass.
  if (index < -1 || index >= static_cast<std::int32_t>(spec.items.size())) {
    Reject("choice " + std::string(text) + " is past the items of " + std::string(spec.name) +
           " (" + ChoiceBounds(spec) + ")");
  }
  return index;
}

std::string FlagValue(std::string_view text) {
  if (text == "1" || text == "true") return "1";
  if (text == "0" || text == "false") return "0";
  Reject(Quoted(text) + " is not a flag value (0, 1, false or true)");
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  // Empty parts are kept: 'a,,b' gives three and empty text gives one, so a stray comma reaches
  // the value checks and is refused there.
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

void PlanRange(std::string_view values, AxisPlan& plan) {
  const ControlSpec& spec = *plan.spec;
  if (spec.kind == ControlKind::Flag) Reject("a flag takes a list of 0 and 1, or all");
  // The first '..' parts FROM from TO, and a ':' after it starts the step, which is 1 if left out.
  const std::size_t dots = values.find("..");
  const std::string_view fromText = values.substr(0, dots);
  std::string_view toText = values.substr(dots + 2);
  std::string_view stepText = "1";
  if (const std::size_t colon = toText.find(':'); colon != std::string_view::npos) {
    stepText = toText.substr(colon + 1);
    toText = toText.substr(0, colon);
  }
  if (spec.kind == ControlKind::Choice) {
    plan.from = ChoiceIndex(spec, fromText);
    const int to = ChoiceIndex(spec, toText);
    std::int32_t step = 0;
    if (!TryParseInt(stepText, step)) Reject("the step " + Quoted(stepText) + " is not whole");
    plan.step = step;
    if (to < plan.from) Reject("FROM is past TO");
    if (step <= 0) Reject("the step must be more than 0");
    // Whole division drops a last part step: 0..5:2 gives 5 / 2 + 1 = 3 values, 0, 2 and 4.
    plan.count = (to - static_cast<int>(plan.from)) / step + 1;
    return;
  }
  plan.from = Number(fromText);
  const double to = Number(toText);
  plan.step = Number(stepText);
  if (to < plan.from) Reject("FROM is past TO");
  // Put as a negation so that a NaN step is refused as well.
  if (!(plan.step > 0)) Reject("the step must be more than 0");
  const long double steps =
      (static_cast<long double>(to) - plan.from) / static_cast<long double>(plan.step);
  if (!std::isfinite(steps)) Reject("the range has too many steps");
  // The count stays a long double, as a range may have more steps than an integer holds. For
  // 0..1:0.1 the quotient may fall a hair under 10; the slack lifts it, floor gives 10, and 1 more
  // for FROM itself makes 11 values.
  plan.count = std::floor(steps + kStepSlack) + 1;
}

void PlanAll(AxisPlan& plan) {
  const ControlSpec& spec = *plan.spec;
  if (spec.kind == ControlKind::Flag) {
    plan.listed = {"0", "1"};
  } else if (spec.kind == ControlKind::Choice) {
    // Items are listed from 0, so 'all' leaves out -1, which a list or a range can still ask for.
    for (std::size_t i = 0; i < spec.items.size(); ++i) plan.listed.push_back(std::to_string(i));
  } else {
    Reject("'all' is for a choice or a flag");
  }
  plan.count = static_cast<long double>(plan.listed.size());
}

void PlanList(std::string_view values, AxisPlan& plan) {
  const ControlSpec& spec = *plan.spec;
  for (std::string& item : Split(values, ',')) {
    switch (spec.kind) {
      case ControlKind::Text:
        // Called for its check alone: the text goes into the plan as the user wrote it, so 0.50 is
        // not turned into 0.5.
        Number(item);
        break;
      case ControlKind::Flag:
        item = FlagValue(item);
        break;
      case ControlKind::Choice:
        ChoiceIndex(spec, item);
        break;
    }
    plan.listed.push_back(std::move(item));
  }
  plan.count = static_cast<long double>(plan.listed.size());
}

AxisPlan Plan(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos)
    Reject("expected NAME=FROM..TO[:STEP], NAME=LIST or NAME=all");
  AxisPlan plan;
  plan.argument = argument;
  const std::string_view name = argument.substr(0, equals);
  const std::string_view values = argument.substr(equals + 1);
  plan.spec = FindControl(name);
  if (plan.spec == nullptr) Reject("no control is named " + Quoted(name));
  if (plan.spec->kind == ControlKind::Text && !IsNumberEdit(*plan.spec)) {
    Reject(std::string(name) + " is not a number edit, a choice or a flag");
  }
  if (values.find("..") != std::string_view::npos) {
    PlanRange(values, plan);
  } else if (values == "all") {
    PlanAll(plan);
  } else {
    PlanList(values, plan);
  }
  return plan;
}

FieldValue Field(const ControlSpec& spec, const std::string& text) {
  FieldValue field;
  field.spec = &spec;
  switch (spec.kind) {
    case ControlKind::Text:
      field.text = text;
      break;
    case ControlKind::Flag:
      field.flag = text == "1";
      break;
    case ControlKind::Choice:
      field.choice = std::stoi(text);
      break;
  }
  return field;
}

std::string RangeValue(const AxisPlan& plan, std::size_t i) {
  // Each value is reckoned from FROM and not from the value before, so rounding errors do not pile
  // up along the range: index 3 of 0..1:0.1 is 0 + 3 * 0.1.
  const Ext value = static_cast<Ext>(plan.from) + static_cast<Ext>(i) * plan.step;
  if (plan.spec->kind == ControlKind::Choice) return IntToText(Round(value));
  return FormatReal(Store(value), kSeparator);
}

}  // namespace

std::optional<AxisPlan> PlanAxis(std::string_view argument, std::string& problem) {
  try {
    return Plan(argument);
  } catch (const AxisError& error) {
    problem = Quoted(argument) + ": " + error.what;
    return std::nullopt;
  }
}

SweepAxis MakeAxis(const AxisPlan& plan) {
  SweepAxis axis;
  axis.spec = plan.spec;
  // The caller must have held the count to a limit, as Axes in the sweep command does with --max:
  // a long double too large for size_t has no defined conversion.
  const auto count = static_cast<std::size_t>(plan.count);
  axis.values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    axis.values.push_back(
        Field(*plan.spec, plan.listed.empty() ? RangeValue(plan, i) : plan.listed[i]));
  }
  return axis;
}

std::string ShownValue(const FieldValue& field) {
  switch (field.spec->kind) {
    case ControlKind::Text:
      return field.text;
    case ControlKind::Flag:
      return field.flag ? "1" : "0";
    case ControlKind::Choice:
      return std::to_string(field.choice);
  }
  return "";
}

}  // namespace ferrovane::cli
