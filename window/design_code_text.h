#pragma once

// Design codes as the window meets them: in the clipboard's text, dropped as
// text or as a link of the ferrovane: scheme, named on the command line.

#include <QString>
#include <optional>

class QMimeData;

namespace ferrovane {

// The design code the text holds, without the blanks and line ends at its
// ends that a copy from a chat brings along, nor the brackets, quotes and
// stop around it ("<ferrovane:1.…>.", as a chat or a sentence has it); none
// where the text is no code (does not start with the scheme once those are
// off). Whether the code reads is not looked at.
std::optional<QString> DesignCodeInText(const QString& text);

// The design code dragged onto the window: one link of the ferrovane:
// scheme, or a text that is a code.
std::optional<QString> DroppedDesignCode(const QMimeData* data);

}  // namespace ferrovane
