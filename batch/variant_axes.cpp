/*
 * Turns arguments such as NAME=0..10:2 into the lists of control values that variants are built
 * from. Work goes in two stages: Plan checks an argument and records its count with either the
 * listed texts or a start and step, and MakeAxis later builds the values. PlanAxes multiplies the
 * counts between the stages, so a request over the limit is refused before any value is made.
 * Helpers report bad input by throwing AxisError, which PlanAxis turns into the problem text.
 */
#include "batch/variant_axes.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "design/numeric.h"

namespace ferrovane::batch {

namespace {

// Design files write reals with a full stop, whatever the locale.
constexpr char kSeparator = '.';

// A range's count is rounded up across this much of a step, so that
// 0..1:0.1 ends at 1 although ten steps of 0.1 add up to a hair more.
constexpr long double kStepSlack = 1e-9L;

// A problem in one argument: the argument quoted, then what is wrong.
struct AxisError {
  // Holds what is wrong without the argument, which PlanAxis puts in front.
  std::string what;
};

[[noreturn]] void Reject(std::string what) {
  throw AxisError{std::move(what)};
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The lower bound is -1 because ChoiceIndex accepts it: three items give "-1 to 2".
std::string ChoiceBounds(const ControlSpec& spec) {
  return "-1 to " + std::to_string(spec.items.size() - 1);
}

double Number(std::string_view text) {
  double value = 0;
  // Empty text and a leading space are refused here whatever the parser makes of them. The empty
  // test must precede front(), which needs a character.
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
  // The size is cast to signed because -1 compared with an unsigned size would become a huge
  // number and be refused.
  if (index < -1 || index >= static_cast<std::int32_t>(spec.items.size())) {
    Reject("choice " + std::string(text) + " is past the items of " + std::string(spec.name()) +
           " (" + ChoiceBounds(spec) + ")");
  }
  return index;
}

// Reduces the accepted spellings to "1" and "0", since Field recognises a set flag by "1" alone.
std::string FlagValue(std::string_view text) {
  if (text == "1" || text == "true") return "1";
  if (text == "0" || text == "false") return "0";
  Reject(Quoted(text) + " is not a flag value (0, 1, false or true)");
}

// Empty parts are kept: "1,,2" gives three parts, and an empty text gives one. A stray comma thus
// reaches the value checks and is rejected instead of being dropped.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

struct RangeTexts {
  std::string_view from;
  std::string_view to;
  std::string_view step = "1";
};

// The caller must have found ".." in the text. "0..10:2" splits into 0, 10 and 2; without a colon
// the step stays "1".
RangeTexts SplitRange(std::string_view values) {
  const std::size_t dots = values.find("..");
  RangeTexts texts{values.substr(0, dots), values.substr(dots + 2)};
  if (const std::size_t colon = texts.to.find(':'); colon != std::string_view::npos) {
    texts.step = texts.to.substr(colon + 1);
    texts.to = texts.to.substr(0, colon);
  }
  return texts;
}

void PlanChoiceRange(const RangeTexts& texts, AxisPlan& plan) {
  plan.from = ChoiceIndex(*plan.spec, texts.from);
  const int to = ChoiceIndex(*plan.spec, texts.to);
  std::int32_t step = 0;
  if (!TryParseInt(texts.step, step)) Reject("the step " + Quoted(texts.step) + " is not whole");
  plan.step = step;
  // This test and the next must come before the division, which needs a step other than 0 and a
  // span that is not negative.
  if (to < plan.from) Reject("FROM is past TO");
  if (step <= 0) Reject("the step must be more than 0");
  // Whole division drops the part of a step that does not fit: 0..5:2 gives 5 / 2 + 1 = 3 values,
  // 0, 2 and 4, so TO itself may be left out.
  plan.count = (to - static_cast<int>(plan.from)) / step + 1;
}

void PlanNumberRange(const RangeTexts& texts, AxisPlan& plan) {
  plan.from = Number(texts.from);
  const double to = Number(texts.to);
  plan.step = Number(texts.step);
  if (to < plan.from) Reject("FROM is past TO");
  // Written as a negation so that a NaN step is refused too.
  if (!(plan.step > 0)) Reject("the step must be more than 0");
  const long double steps =
      (static_cast<long double>(to) - plan.from) / static_cast<long double>(plan.step);
  // A huge span over a tiny step can overflow to infinity, which has no usable count.
  if (!std::isfinite(steps)) Reject("the range has too many steps");
  // The added 1 counts FROM itself: 1..2:0.4 is 2.5 steps, floored to 2, so 3 values: 1, 1.4 and
  // 1.8.
  plan.count = std::floor(steps + kStepSlack) + 1;
}

void PlanRange(std::string_view values, AxisPlan& plan) {
  VisitMember(*plan.spec,
              Overloaded{[](FlagMember) { Reject("a flag takes a list of 0 and 1, or all"); },
                         [&](ChoiceMember) { PlanChoiceRange(SplitRange(values), plan); },
                         [&](TextMember) { PlanNumberRange(SplitRange(values), plan); }});
}

// Stores the texts as a typed list would have them. For a choice these are the item indexes from 0
// up; -1 is left out and has to be listed or ranged over.
void PlanAll(AxisPlan& plan) {
  const ControlSpec& spec = *plan.spec;
  VisitMember(spec, Overloaded{[&](FlagMember) {
                                 plan.listed = {"0", "1"};
                               },
                               [&](ChoiceMember) {
                                 for (std::size_t i = 0; i < spec.items.size(); ++i) {
                                   plan.listed.push_back(std::to_string(i));
                                 }
                               },
                               [](TextMember) { Reject("'all' is for a choice or a flag"); }});
  plan.count = static_cast<long double>(plan.listed.size());
}

void PlanList(std::string_view values, AxisPlan& plan) {
  const ControlSpec& spec = *plan.spec;
  for (std::string& item : Split(values, ',')) {
    // Number and ChoiceIndex are called for their checks and their results are dropped, so those
    // items keep the text as typed. Flag items are replaced by their reduced form. Duplicates stay
    // and count as separate values.
    VisitMember(spec, Overloaded{[&](TextMember) { Number(item); },
                                 [&](FlagMember) { item = FlagValue(item); },
                                 [&](ChoiceMember) { ChoiceIndex(spec, item); }});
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
  // Checked before the values are parsed, because how they are read depends on the control's kind.
  if (!CanVary(*plan.spec)) {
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

// Expects text that planning has already checked or RangeValue has made: std::stoi throws on text
// that is not a number, and that exception is not an AxisError.
FieldValue Field(const ControlSpec& spec, const std::string& text) {
  FieldValue field;
  field.spec = &spec;
  VisitMember(spec, Overloaded{[&](TextMember) { field.text = text; },
                               [&](FlagMember) { field.flag = text == "1"; },
                               [&](ChoiceMember) { field.choice = std::stoi(text); }});
  return field;
}

std::string RangeValue(const AxisPlan& plan, std::size_t i) {
  // Each value is computed from FROM and its index instead of adding the step repeatedly, so
  // rounding errors do not build up along the range. From 0.5 by 0.25, index 3 gives 1.25.
  const Ext value = static_cast<Ext>(plan.from) + static_cast<Ext>(i) * plan.step;
  if (plan.spec->kind == ControlKind::Choice) return IntToText(Round(value));
  return FormatReal(Store(value), kSeparator);
}

}  // namespace

// Among the Text controls the name edit alone is excluded; controls of other kinds pass.
bool CanVary(const ControlSpec& spec) {
  return spec.kind != ControlKind::Text || spec.id != ControlId::NameEdit;
}

// Sets problem on failure and leaves it untouched on success. Exceptions other than AxisError,
// such as a failed allocation, pass through to the caller.
std::optional<AxisPlan> PlanAxis(std::string_view argument, std::string& problem) {
  try {
    return Plan(argument);
  } catch (const AxisError& error) {
    problem = Quoted(argument) + ": " + error.what;
    return std::nullopt;
  }
}

// Allocates the whole axis at once, so the caller should bound the count first, as PlanAxes does.
VariantAxis MakeAxis(const AxisPlan& plan) {
  VariantAxis axis;
  axis.spec = plan.spec;
  const auto count = static_cast<std::size_t>(plan.count);
  // More values than a vector can count are more than any memory holds.
  if (count > axis.values.max_size()) throw std::bad_alloc();
  axis.values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // An empty list marks a range. A typed list has at least one item, and 'all' over a choice
    // without items has a count of 0 and does not get here.
    axis.values.push_back(
        Field(*plan.spec, plan.listed.empty() ? RangeValue(plan, i) : plan.listed[i]));
  }
  return axis;
}

// Stops at the first bad argument and returns no partial result. Each new plan is compared with
// the earlier ones by its control, so the message quotes the later of two arguments that vary the
// same one.
std::optional<std::vector<AxisPlan>> PlanArguments(const std::vector<std::string>& arguments,
                                                   std::string& problem) {
  std::vector<AxisPlan> plans;
  for (const std::string& argument : arguments) {
    std::optional<AxisPlan> plan = PlanAxis(argument, problem);
    if (!plan) return std::nullopt;
    for (const AxisPlan& earlier : plans) {
      if (earlier.spec == plan->spec) {
        problem = Quoted(argument) + ": " + std::string(plan->spec->name()) + " is varied twice";
        return std::nullopt;
      }
    }
    plans.push_back(std::move(*plan));
  }
  return plans;
}

// The product is floating point, so large counts do not wrap round to a small number that would
// pass the limit. Axes of 3 and 4 values give 12; no axes give 1.
long double VariantCount(const std::vector<AxisPlan>& plans) {
  long double variants = 1;
  for (const AxisPlan& plan : plans) variants *= plan.count;
  return variants;
}

std::optional<std::vector<VariantAxis>> PlanAxes(const std::vector<std::string>& arguments,
                                                 std::size_t max, std::string_view noun,
                                                 std::string& problem) {
  const std::optional<std::vector<AxisPlan>> plans = PlanArguments(arguments, problem);
  if (!plans) return std::nullopt;
  const long double variants = VariantCount(*plans);
  if (variants > static_cast<long double>(max)) {
    problem = "the " + std::string(noun) + " has " +
              FormatReal(static_cast<double>(variants), kSeparator) +
              " variants, more than --max " + std::to_string(max) + ": raise --max to run it";
    return std::nullopt;
  }
  // The total is within max by now, so the values can be built.
  std::vector<VariantAxis> axes;
  for (const AxisPlan& plan : *plans) axes.push_back(MakeAxis(plan));
  return axes;
}

// The reverse of Field: a flag typed as "true" is shown as "1", and a number keeps the text it was
// given.
std::string ShownValue(const FieldValue& field) {
  return VisitMember(*field.spec,
                     Overloaded{[&](TextMember) { return field.text; },
                                [&](FlagMember) { return std::string(field.flag ? "1" : "0"); },
                                [&](ChoiceMember) { return std::to_string(field.choice); }});
}

}  // namespace ferrovane::batch
