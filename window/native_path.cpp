/*
 * Carries file paths between Qt's strings and the file system's bytes, and turns those bytes into
 * text to show.
 */
#include "window/native_path.h"

#include <QFile>
#include <filesystem>

#include "formats/file_names.h"
#include "window/qt_text.h"

namespace ferrovane {

namespace {

namespace fs = std::filesystem;

}  // namespace

std::string NativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::string AbsoluteNativePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // On an error the path comes back as given.
  return error ? path : absolute.native();
}

bool QtHoldsPath(const std::string& path) {
  // The byte 0xFF, for one, decodes to U+FFFD and encodes back as three others, so the comparison
  // fails.
  return NativePath(QFile::decodeName(QByteArray::fromStdString(path))) == path;
}

QString ShownPath(std::string_view path) {
  return ToQString(DisplayFileName(path));
}

QString ShownFileName(const std::string& path) {
  return ShownPath(fs::path(path).filename().native());
}

}  // namespace ferrovane
