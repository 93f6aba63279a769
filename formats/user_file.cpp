#include "formats/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "formats/file_names.h"

namespace ferrovane {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;
// New names tried beside the file before giving up.
constexpr int kNameAttempts = 100;

std::string ErrorText(int error) {
  return std::strerror(error);
}

std::string Quoted(const std::string& path) {
  return "'" + DisplayFileName(path) + "'";
}

// The folder the path names a file in, "." for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

struct FileKind {
  mode_t type;
  const char* name;
};

constexpr FileKind kKinds[] = {
    {S_IFIFO, "a FIFO"},   {S_IFCHR, "a character device"}, {S_IFBLK, "a block device"},
    {S_IFDIR, "a folder"}, {S_IFSOCK, "a socket"},
};

std::string KindOf(mode_t mode) {
  for (const FileKind& kind : kKinds) {
    if ((mode & S_IFMT) == kind.type) return kind.name;
  }
  return "something";
}

// The file `path` leads to once every symbolic link on the way is followed,
// in `path`; its status in `status` and true in `exists` when there is one.
// Nothing, or why the path cannot be followed.
std::optional<std::string> FollowLinks(std::string& path, struct stat& status, bool& exists) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return ErrorText(errno);
      exists = false;
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      return std::nullopt;
    }
    std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t size = readlink(path.c_str(), link.data(), link.size());
    if (size < 0) return ErrorText(errno);
    link.resize(static_cast<std::size_t>(size));
    path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
  }
  return ErrorText(ELOOP);
}

// Why no new file can be made beside `target`, after `error`. A folder that
// is there but takes no new files (as /proc) makes the system say there is
// no such file: the message says what stands in the way.
std::string CreateReason(int error, const std::string& target) {
  const std::string folder = FolderOf(target);
  struct stat status {};
  if (error != ENOENT || stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return ErrorText(error);
  }
  if (access(folder.c_str(), W_OK) != 0) return ErrorText(errno);
  struct statvfs system {};
  if (statvfs(folder.c_str(), &system) == 0 && (system.f_flag & ST_RDONLY) != 0) {
    return ErrorText(EROFS);
  }
  return "the folder " + Quoted(folder) + " takes no new files";
}

// A new file beside `target` under a name no other file has, in `name`; its
// descriptor, or -1 with errno set. Its mode is a new file's (the umask
// applied by the system).
int CreateBeside(const std::string& target, std::string& name) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t slash = target.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string stem = target.substr(0, base) + "." + target.substr(base) + ".";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = stem;
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The old file's owner and group on the new one, where the user may give
// them (all of them as root, the group to a user of it); where not, the new
// file is the user's own, as any file the user writes: whether they were
// kept.
bool KeepOwner(int fd, const struct stat& old) {
  return fchown(fd, old.st_uid, old.st_gid) == 0 ||
         fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

}  // namespace

UserFileWrite::UserFileWrite(std::string path) : target_(std::move(path)) {
  if (target_.empty() || target_.ends_with('/')) {
    Fail("it names a folder, not a file");
    return;
  }
  struct stat old {};
  bool exists = false;
  const std::string given = target_;
  if (const auto reason = FollowLinks(target_, old, exists)) {
    Fail(*reason);
    return;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    const std::string kind = KindOf(old.st_mode) + ", not a regular file";
    Fail(target_ == given ? "it is " + kind : "it leads to " + Quoted(target_) + ", " + kind);
    return;
  }
  fd_ = CreateBeside(target_, temporary_);
  if (fd_ < 0) {
    temporary_.clear();
    Fail(CreateReason(errno, target_));
    return;
  }
  if (!exists) return;
  KeepOwner(fd_, old);
  if (fchmod(fd_, old.st_mode & 07777) != 0) Fail(ErrorText(errno));
}

UserFileWrite::~UserFileWrite() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

bool UserFileWrite::Fail(std::string reason) {
  if (!reason_) reason_ = std::move(reason);
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  return false;
}

bool UserFileWrite::Write(std::string_view bytes) {
  if (Failed()) return false;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Fail(ErrorText(errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool UserFileWrite::Commit() {
  if (Failed()) return false;
  // A full disk or a lost device may only show when the data goes to disk.
  if (fsync(fd_) != 0) return Fail(ErrorText(errno));
  if (close(std::exchange(fd_, -1)) != 0) return Fail(ErrorText(errno));
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(ErrorText(errno));
  committed_ = true;
  return true;
}

std::optional<std::string> WriteUserFile(const std::string& path, std::string_view content) {
  UserFileWrite file(path);
  if (file.Write(content) && file.Commit()) return std::nullopt;
  return file.Reason();
}

}  // namespace ferrovane
