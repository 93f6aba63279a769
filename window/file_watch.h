#pragma once

// Tells when the open design's file is changed on the disk by another
// program. A change is a change of the file's content from what the window
// last read or wrote there, so that the window's own saves, and a program
// that only touches the file, go unremarked.

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

namespace ferrovane {

class FileWatch : public QObject {
 public:
  // `changed` is called once for each change seen, never while a call of it
  // is still running.
  FileWatch(QObject* parent, std::function<void()> changed);

  // Watches the file at `path` (as the file system spells it), none when it
  // is empty; a new path's content as it is now is the one known. The same
  // path again keeps the content known.
  void Follow(const std::string& path);
  // What the file holds now is known: the window has just written it, or
  // has been told of the change.
  void Note();

 private:
  void Check();
  // The file's content as the watch compares it; empty for a file that is
  // not there or not a regular file.
  QByteArray Fingerprint() const;
  // Watches the path again where a save by renaming put a new file there.
  void Rewatch();

  std::function<void()> changed_;
  QFileSystemWatcher watcher_;
  // Editors write a file in several steps: the check waits for the last.
  QTimer settle_;
  std::string path_;
  QByteArray known_;
  bool telling_ = false;
};

}  // namespace ferrovane
