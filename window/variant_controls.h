#pragma once

// What Find a Design and Explore Variants share: the controls a user may
// vary, each named by the caption the form shows beside it; a varied value
// as the form shows it; the dialog's rows planned into axes, with the
// problem in the window's words where they make more variants than the
// dialog runs; and the tie of the results to the form they were run from:
// whether it has changed since, and a variant applied onto the form as it
// stands.

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/variant_space.h"

class QComboBox;
class QLabel;
class QObject;

namespace ferrovane {

class DesignForm;

// A list of the controls a user can vary (number edits, choices and flags),
// each shown by its caption and the box it stands in, with its name as the
// item's data and tooltip; "(none)" first where the control is optional.
QComboBox* VariedControlBox(bool optional);

// The heading of a varied control's column in a table of results: its
// caption, marked apart from a stat of the same name ("Damage (varied)").
QString VariedHeading(const ControlSpec& spec);

// A varied control's value as the form shows it: a choice's item, a flag
// "on" or "off", an edit's text.
QString ShownValue(const FieldValue& value);

// What is wrong with a dialog's rows, and the row to narrow, if any.
struct RowsProblem {
  QString text;
  int row = -1;
};

// The axes of the rows ("NAME=VALUES" each), when every row reads and they
// make at most `max` variants; else nullopt, with the row's own problem, or
// the count and the limit of `dialog` ("Find") with the row of the most
// values to narrow.
std::optional<std::vector<batch::VariantAxis>> PlanRows(const std::vector<std::string>& rows,
                                                        std::size_t max, const QString& dialog,
                                                        RowsProblem& problem);

// Whether the form differs from the variants' base in a control they do not
// vary: the results are then those of a form that no longer stands.
bool ChangedSince(const batch::VariantSpace& space, const DesignForm& form);

// The variant's values of the varied controls set onto the form as it
// stands, as one step of its history: the other controls stay as they are.
void ApplyVariant(const batch::VariantSpace& space, std::size_t variant, DesignForm& form);

// Calls `changed` after every step of the form's history while `dialog`
// lives.
void WatchForm(DesignForm& form, QObject* dialog, std::function<void()> changed);

// The line over the results that says they are out of date, hidden; `again`
// names the button that runs them anew ("Search").
QLabel* OutOfDateLabel(const QString& again);

}  // namespace ferrovane
