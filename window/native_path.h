#pragma once

// A file's path as the file system spells it: bytes, UTF-8 for most names
// but not for all. A QString cannot hold every such path (the bytes that are
// not UTF-8 all read as U+FFFD), so the window keeps the bytes of the files
// it acts on, and shows their names with those bytes escaped.

#include <QString>
#include <string>
#include <string_view>

namespace ferrovane {

// The path the file system spells for a file name Qt holds (a dialog's).
std::string NativePath(const QString& path);
// The absolute form of the path, in bytes.
std::string AbsoluteNativePath(const std::string& path);
// True where Qt's file classes reach the very file at `path`: a QString
// holds it, and turns back into the same bytes.
bool QtHoldsPath(const std::string& path);
// The path as the window shows it, as the CLI does (DisplayFileName): each
// byte that is not text as \xHH, and a backslash as \\, so that two paths
// never show alike.
QString ShownPath(std::string_view path);
// The file name of the path, as ShownPath shows it.
QString ShownFileName(const std::string& path);

}  // namespace ferrovane
