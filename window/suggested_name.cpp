#include "window/suggested_name.h"

namespace ferrovane {

namespace {

// The longest file name made of a text, in characters.
constexpr qsizetype kSuggestedNameLength = 100;

}  // namespace

QString SuggestedFileBase(const QString& text) {
  // Characters no file name may hold on some desktop, and control characters.
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  QString name = text.left(kSuggestedNameLength);
  for (QChar& c : name) {
    if (kForbidden.contains(c) || c.category() == QChar::Other_Control) c = u'_';
  }
  // Blanks and dots at the ends: a hidden file, or one some desktops cannot open.
  qsizetype begin = 0;
  qsizetype end = name.size();
  const auto trimmed = [](QChar c) { return c.isSpace() || c == u'.'; };
  while (begin < end && trimmed(name[begin])) ++begin;
  while (end > begin && trimmed(name[end - 1])) --end;
  name = name.mid(begin, end - begin);
  return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

QString SuggestedFileName(const QString& weaponName) {
  return SuggestedFileBase(weaponName) + QStringLiteral(".design");
}

}  // namespace ferrovane
