#pragma once

// What assistive technology hears of the design form: every input control,
// the two buttons and the memo are named by the caption or label a sighted
// user reads beside them, and described by the heading and the box they
// stand under.

class QWidget;

namespace ferrovane {

// Names and describes the widgets of the form, found by their object names.
void DescribeForAssistiveTechnology(QWidget& form);

}  // namespace ferrovane
