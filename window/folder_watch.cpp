/*
 * Keeps inotify watches matched to the folders last asked for and turns the kernel's notices into
 * calls of one callback. A socket notifier runs Read from the event loop once notices arrive.
 * Watch and Read share the map from watch descriptor to path, by which a notice finds its folder
 * again.
 */
#include "window/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace ferrovane {

namespace {

// What a folder's watch reports: its entries created, written and closed,
// moved in or out and removed, and the folder itself gone.
constexpr std::uint32_t kWatched = IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                                   IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                   IN_EXCL_UNLINK;

std::string Reason(int error) {
  return std::strerror(error);
}

}  // namespace

int FolderWatch::OpenInotify() {
  return inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FolderWatch::FolderWatch(QObject* parent, Changed changed, Open open)
    : QObject(parent), changed_(std::move(changed)), fd_(open()) {
  if (fd_ < 0) {
    // Kept at once, since later calls may overwrite errno; Watch reports it as its reason.
    openError_ = errno;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &FolderWatch::Read);
}

FolderWatch::~FolderWatch() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::Watch(const std::vector<std::string>& folders, std::string& problem) {
  if (fd_ < 0) {
    problem = Reason(openError_);
    return false;
  }
  const std::set<std::string> wanted(folders.begin(), folders.end());
  std::vector<int> gone;
  std::set<std::string> kept;
  for (const auto& [descriptor, folder] : folders_) {
    if (wanted.contains(folder)) {
      kept.insert(folder);
    } else {
      gone.push_back(descriptor);
    }
  }
  // Dropped after the loop, because Unwatch erases from the map being walked, and before the
  // additions, so that the freed watches count towards the kernel's limit.
  for (const int descriptor : gone) Unwatch(descriptor);
  bool all = true;
  for (const std::string& folder : wanted) {
    if (kept.contains(folder)) continue;
    const int descriptor = inotify_add_watch(fd_, folder.c_str(), kWatched);
    if (descriptor >= 0) {
      folders_[descriptor] = folder;
    } else if (errno != ENOENT) {
      // A folder gone since it was listed needs no watch; the limit of
      // watches reached, or another failure, leaves the folder unwatched.
      problem = Reason(errno);
      all = false;
    }
  }
  return all;
}

void FolderWatch::Unwatch(int descriptor) {
  // The kernel answers a removal with IN_IGNORED; with the entry erased, Read finds no folder for
  // it and reports nothing.
  inotify_rm_watch(fd_, descriptor);
  folders_.erase(descriptor);
}

void FolderWatch::Read() {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t length = ::read(fd_, buffer, sizeof buffer);
    if (length <= 0) return;  // EAGAIN: every notice read
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An overflow notice belongs to no watch (its wd is -1), so it is handled before the lookup
      // would discard it.
      if (event->mask & IN_Q_OVERFLOW) {
        changed_({}, {}, false);
        continue;
      }
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;
      // A copy, because the entry is erased before the callback gets the path when the watch has
      // ended.
      const std::string path = folder->second;
      if (event->mask & IN_IGNORED) {
        folders_.erase(folder);
        changed_(path, {}, false);
      } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
        changed_(path, {}, false);
      } else if (event->len > 0) {
        changed_(path, event->name, (event->mask & IN_ISDIR) != 0);
      }
    }
  }
}

}  // namespace ferrovane
