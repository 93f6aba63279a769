#include "window/file_watch.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "window/native_path.h"

namespace ferrovane {

namespace {

constexpr int kSettleMilliseconds = 150;
// The largest file read to compare it: larger than any design file.
namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxCompared = 16 * 1024 * 1024;

}  // namespace

FileWatch::FileWatch(QObject* parent, std::function<void()> changed)
    : QObject(parent), changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, &FileWatch::Check);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
}

void FileWatch::Follow(const std::string& path) {
  if (path == path_) return;
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  path_ = path;
  settle_.stop();
  Note();
}

void FileWatch::Note() {
  known_ = Fingerprint();
  Rewatch();
}

// A file whose name Qt cannot hold is not watched: the watcher would
// follow another file.
void FileWatch::Rewatch() {
  if (path_.empty() || !QtHoldsPath(path_)) return;
  const QString path = QFile::decodeName(QByteArray::fromStdString(path_));
  if (!watcher_.files().contains(path) && QFileInfo(path).isFile()) watcher_.addPath(path);
}

QByteArray FileWatch::Fingerprint() const {
  std::error_code error;
  if (path_.empty() || !fs::is_regular_file(path_, error) ||
      fs::file_size(path_, error) > kMaxCompared || error) {
    return {};
  }
  std::ifstream file(path_, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(file), {}};
  if (!file) return {};
  return QCryptographicHash::hash(
      QByteArrayView(content.data(), static_cast<qsizetype>(content.size())),
      QCryptographicHash::Sha256);
}

void FileWatch::Check() {
  Rewatch();
  if (telling_) return;
  const QByteArray now = Fingerprint();
  // A file gone is no new content: the next save writes it again.
  if (now.isEmpty() || now == known_) return;
  telling_ = true;
  changed_();
  telling_ = false;
  // Changed again while the window was telling of the last change.
  if (Fingerprint() != known_) settle_.start();
}

}  // namespace ferrovane
