#include "window/file_watch.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace ferrovane {

namespace {

constexpr int kSettleMilliseconds = 150;
// The largest file read to compare it: larger than any design file.
constexpr qint64 kMaxCompared = 16 * 1024 * 1024;

}  // namespace

FileWatch::FileWatch(QObject* parent, std::function<void()> changed)
    : QObject(parent), changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, &FileWatch::Check);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
}

void FileWatch::Follow(const QString& path) {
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

void FileWatch::Rewatch() {
  if (!path_.isEmpty() && !watcher_.files().contains(path_) && QFileInfo(path_).isFile()) {
    watcher_.addPath(path_);
  }
}

QByteArray FileWatch::Fingerprint() const {
  const QFileInfo info(path_);
  if (path_.isEmpty() || !info.isFile() || info.size() > kMaxCompared) return {};
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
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
