#pragma once

// The file names the window suggests for what it writes of a design.

#include <QString>

namespace ferrovane {

// A file name made of a text (a weapon's name, a statblock's title): the
// text, its ends trimmed of blanks and dots, without the characters a file
// name cannot hold on some desktop, cut to 100 characters; "Untitled" where
// nothing is left. No suffix.
QString SuggestedFileBase(const QString& text);

// The file name Save As suggests for a weapon of that name: its
// SuggestedFileBase with the design files' suffix.
QString SuggestedFileName(const QString& weaponName);

}  // namespace ferrovane
