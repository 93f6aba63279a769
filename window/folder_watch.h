#pragma once

// Tells which entries of some folders other programs create, write, move in
// or out, or remove, by the kernel's notices (inotify): one watch a folder,
// read as the window's event loop finds them, so that a folder followed
// costs nothing while nothing changes. Names are the file system's bytes,
// whatever they are.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ferrovane {

class FolderWatch : public QObject {
 public:
  // Opens the kernel's watch: its descriptor, or -1 with errno set.
  using Open = int (*)();
  // The entry `name` of the folder `folder` (as Watch was given it) has
  // changed; a subfolder when `folder` is true. An empty name: the kernel
  // lost count, or the folder itself went: anything may have changed.
  using Changed =
      std::function<void(const std::string& folder, const std::string& name, bool isFolder)>;

  FolderWatch(QObject* parent, Changed changed, Open open = OpenInotify);
  ~FolderWatch() override;

  // Watches these folders and no others (paths as the file system spells
  // them). False, with the reason in `problem`, where the kernel watches
  // none of them or not all (no inotify, its limit of watches reached):
  // the caller must then look for itself.
  bool Watch(const std::vector<std::string>& folders, std::string& problem);

  static int OpenInotify();

 private:
  void Read();
  void Unwatch(int descriptor);

  Changed changed_;
  int fd_ = -1;
  int openError_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::map<int, std::string> folders_;  // by watch descriptor
};

}  // namespace ferrovane
