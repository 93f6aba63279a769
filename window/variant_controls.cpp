/*
 * Turns rows of controls to vary into planned axes, and ties a finished run back to the form it
 * came from. PlanRows checks the number of variants before it builds any axis, so an oversized
 * request stops at a message. After a run, ChangedSince compares the form with the space's base,
 * and ApplyVariant writes one variant back. No state is kept here between calls.
 */
#include "window/variant_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <algorithm>

#include "batch/variant_axes.h"
#include "form/design_form.h"
#include "window/form_accessibility.h"
#include "window/qt_text.h"

namespace ferrovane {

QComboBox* VariedControlBox(bool optional) {
  auto* box = new QComboBox;
  if (optional) box->addItem("(none)", QString());
  for (const ControlSpec& spec : kControls) {
    if (!batch::CanVary(spec)) continue;
    const QString name = ToQString(spec.name());
    box->addItem(spec.box().empty()
                     ? ControlCaption(spec)
                     : QStringLiteral("%1 (%2)").arg(ControlCaption(spec), ToQString(spec.box())),
                 name);
    // The item just added is found by count, since skipped controls and the "(none)" entry shift
    // items away from their index in kControls.
    box->setItemData(box->count() - 1, name, Qt::ToolTipRole);
  }
  return box;
}

QString VariedHeading(const ControlSpec& spec) {
  return QStringLiteral("%1 (varied)").arg(ControlCaption(spec));
}

QString ShownValue(const FieldValue& value) {
  switch (value.spec->kind) {
    case ControlKind::Choice:
      // Any negative choice means none; another must be a valid index into the items.
      return value.choice >= 0 ? ToQString(value.spec->items[std::size_t(value.choice)])
                               : QStringLiteral("(none)");
    case ControlKind::Flag:
      return value.flag ? QStringLiteral("on") : QStringLiteral("off");
    case ControlKind::Text:
      break;
  }
  return ToQString(value.text);
}

namespace {

// Whole counts below 10^16 show all their digits; from there on the 'g' format turns to an
// exponent.
QString Count(long double count) {
  return QLocale().toString(static_cast<double>(count), 'g', 16);
}

// The plan of the most values: the one whose range narrows the most.
std::size_t Widest(const std::vector<batch::AxisPlan>& plans) {
  // Needs at least one plan. Counts of 40, 500 and 500 give 1, as max_element keeps the first of
  // equals.
  return std::size_t(std::max_element(plans.begin(), plans.end(),
                                      [](const batch::AxisPlan& a, const batch::AxisPlan& b) {
                                        return a.count < b.count;
                                      }) -
                     plans.begin());
}

}  // namespace

// Writes `problem` only on failure; exactly `max` variants still pass.
std::optional<std::vector<batch::VariantAxis>> PlanRows(const std::vector<std::string>& rows,
                                                        std::size_t max, const QString& dialog,
                                                        RowsProblem& problem) {
  std::string why;
  const std::optional<std::vector<batch::AxisPlan>> plans = batch::PlanArguments(rows, why);
  if (!plans) {
    problem = {ToQString(why), -1};
    return std::nullopt;
  }
  const long double variants = batch::VariantCount(*plans);
  if (variants > static_cast<long double>(max)) {
    const std::size_t widest = Widest(*plans);
    const batch::AxisPlan& plan = (*plans)[widest];
    // The widest plan's index doubles as the row to narrow, which relies on the plans standing in
    // the order of the rows.
    problem = {QStringLiteral("These rows make %1 variants, more than the %2 that %3 runs at "
                              "once. Narrow a range: %4 has %5 values.")
                   .arg(Count(variants), QLocale().toString(qulonglong(max)), dialog,
                        ControlCaption(*plan.spec), Count(plan.count)),
               int(widest)};
    return std::nullopt;
  }
  std::vector<batch::VariantAxis> axes;
  for (const batch::AxisPlan& plan : *plans) axes.push_back(batch::MakeAxis(plan));
  return axes;
}

bool ChangedSince(const batch::VariantSpace& space, const DesignForm& form) {
  const DesignInputs now = form.ForFile();
  return std::any_of(std::begin(kControls), std::end(kControls), [&](const ControlSpec& spec) {
    // Axes are matched by the address of their spec, so they must point into kControls itself, not
    // at copies.
    const bool varied =
        std::any_of(space.Axes().begin(), space.Axes().end(),
                    [&spec](const batch::VariantAxis& axis) { return axis.spec == &spec; });
    return !varied && !SameValue(spec, now, space.Base());
  });
}

void ApplyVariant(const batch::VariantSpace& space, std::size_t variant, DesignForm& form) {
  // Starting from the space's base instead would undo edits made to the other controls since the
  // run.
  DesignInputs design = form.ForFile();
  space.Apply(variant, design);
  ApplyDesign(design, form);
}

void WatchForm(DesignForm& form, QObject* dialog, std::function<void()> changed) {
  // The subscription is not removed when the dialog goes; the QPointer then reads null and the
  // step is ignored, so `changed` may safely use the dialog.
  form.SubscribeHistory([dialog = QPointer<QObject>(dialog), changed = std::move(changed)] {
    if (dialog) changed();
  });
}

QLabel* OutOfDateLabel(const QString& again) {
  auto* label = new QLabel(
      QStringLiteral("Out of date: the form has changed since these results. Apply sets only the "
                     "varied controls on the form as it stands; %1 again for results of the form "
                     "as it is now.")
          .arg(again));
  label->setObjectName("OutOfDateLabel");
  label->setWordWrap(true);
  // An explicit hide keeps the label hidden when its parent is shown, until it is itself shown.
  label->hide();
  return label;
}

}  // namespace ferrovane
