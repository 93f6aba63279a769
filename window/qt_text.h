#pragma once

// Texts of the standard library's strings as Qt's.

#include <QByteArrayView>
#include <QString>
#include <string_view>

namespace ferrovane {

// The UTF-8 text as a QString. The text is read by its size alone: it need
// not end in a NUL (the controls' texts are places in one array).
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace ferrovane
