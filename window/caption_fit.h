#pragma once

// Captions that do not fit their controls in the font the desktop has: the
// form is laid out for its own font, and in a wider one a caption would be
// cut. Where a caption's text is wider than its room, its control widens
// into the free space to its right (a group box with it, its members
// following); where there is not free space enough, the caption's font is
// condensed until its text fits. Captions that fit leave the form as it is.

class QWidget;

namespace ferrovane {

// The room the form's controls may take: its client area less a margin.
inline constexpr int kFormRightLimit = 1277 - 16 - 8;

// Fits the captions of the controls standing on `form`, and in its boxes.
void FitCaptions(QWidget& form);

}  // namespace ferrovane
