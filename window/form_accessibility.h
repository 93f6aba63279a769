#pragma once

// What assistive technology hears of the design form: every input control,
// the two buttons and the memo are named by the caption or label a sighted
// user reads beside them, and described by the heading and the box they
// stand under.

#include <QString>

#include "design/design_inputs.h"

class QWidget;

namespace ferrovane {

// The caption a user reads beside the control on the form: its own, or for
// an edit beside a check box (the control before it), the box's caption
// without the colon that leads to the edit.
QString ControlCaption(const ControlSpec& spec);

// Names and describes the widgets of the form, found by their object names.
void DescribeForAssistiveTechnology(QWidget& form);

}  // namespace ferrovane
