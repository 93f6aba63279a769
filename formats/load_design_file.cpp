// Design files from a path or a descriptor: the bytes read whole up to the
// size limit, then read as a design by ReadDesignFile.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "formats/design_file.h"

namespace ferrovane {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 16;
constexpr auto kTooLarge = "larger than the 16 MiB a design file may be";
static_assert(kMaxDesignFileSize == std::size_t{16} << 20, "kTooLarge names the limit");

// Closes the descriptor it owns.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

DesignFile Unreadable(std::string reason) {
  DesignFile file;
  file.error = LoadError{std::move(reason), std::nullopt};
  return file;
}

// Why a file was not read, when it was not.
using Unread = std::optional<std::string>;

Unread Why(int error) {
  return std::strerror(error);
}

// The bytes of a descriptor up to its end, in a buffer left uninitialised
// until read into.
class Content {
 public:
  // Room for `size` bytes and one more, so that a read of a regular file
  // that returns less than asked is known to have reached the end.
  void Reserve(std::size_t size) {
    auto grown = std::make_unique_for_overwrite<char[]>(size + 1);
    if (used_ > 0) std::memcpy(grown.get(), bytes_.get(), used_);
    bytes_ = std::move(grown);
    capacity_ = size + 1;
  }
  bool Full() const { return used_ == capacity_; }
  char* Free() { return bytes_.get() + used_; }
  std::size_t FreeSize() const { return capacity_ - used_; }
  void Took(std::size_t size) { used_ += size; }
  std::size_t Used() const { return used_; }
  std::string_view View() const { return {bytes_.get(), used_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

// Reads the descriptor to its end into `content`, its size (when it is a
// regular file that tells one) first; the errno of a failed read, or -1
// when there is more than the limit.
int ReadAll(int fd, const struct stat& info, Content& content) {
  const bool regular = S_ISREG(info.st_mode);
  const auto size = static_cast<std::size_t>(info.st_size);
  content.Reserve(regular && size > 0 ? size : kReadChunk);
  for (;;) {
    if (content.Full()) {
      if (content.Used() > kMaxDesignFileSize) return -1;
      content.Reserve(std::min(content.Used() * 2, kMaxDesignFileSize + 1));
    }
    const ssize_t got = ::read(fd, content.Free(), content.FreeSize());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return content.Used() > kMaxDesignFileSize ? -1 : 0;
    const bool shortRead = static_cast<std::size_t>(got) < content.FreeSize();
    content.Took(static_cast<std::size_t>(got));
    // A regular file that gives less than asked is at its end: one read.
    if (regular && size > 0 && shortRead && content.Used() == size) return 0;
  }
}

// Reads the descriptor's bytes into `content`.
Unread Load(int fd, const struct stat& info, Content& content) {
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxDesignFileSize) {
    return kTooLarge;
  }
  const int error = ReadAll(fd, info, content);
  if (error < 0) return kTooLarge;
  if (error > 0) return Why(error);
  return std::nullopt;
}

Unread LoadPath(const std::string& path, Content& content) {
  // Not blocking: opening a FIFO waits for a writer otherwise.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return Why(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Why(errno);
  if (S_ISDIR(info.st_mode)) return Why(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return Load(file.get(), info, content);
}

Unread LoadStream(int fd, Content& content) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Why(errno);
  if (S_ISDIR(info.st_mode)) return Why(EISDIR);
  return Load(fd, info, content);
}

}  // namespace

DesignFile LoadDesignFile(const std::string& path) {
  Content content;
  if (Unread why = LoadPath(path, content)) return Unreadable(std::move(*why));
  return ReadDesignFile(content.View());
}

DesignFile LoadDesignStream(int fd) {
  Content content;
  if (Unread why = LoadStream(fd, content)) return Unreadable(std::move(*why));
  return ReadDesignFile(content.View());
}

void LoadDesignFile(const std::string& path, DesignFile& file) {
  Content content;
  if (Unread why = LoadPath(path, content)) {
    file = Unreadable(std::move(*why));
    return;
  }
  ReadDesignFile(content.View(), file);
}

void LoadDesignStream(int fd, DesignFile& file) {
  Content content;
  if (Unread why = LoadStream(fd, content)) {
    file = Unreadable(std::move(*why));
    return;
  }
  ReadDesignFile(content.View(), file);
}

}  // namespace ferrovane
