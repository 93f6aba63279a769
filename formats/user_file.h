#pragma once

// A user's file, written in one way wherever the program writes one (every
// -o of the CLI, the window's Save, Export and PDFs): the new content goes
// whole into a new file beside the old one and is then renamed over it, so
// that the file is either what it was or the new content, never a part. A
// symbolic link is followed and the file it leads to is replaced; an old
// file's permissions (and owner, where that may be kept) stay; a name that
// is neither a regular file nor free is refused, so that a FIFO, a device or
// a folder is never replaced by a file; and on any failure the old file is
// left as it was and the new one removed.

#include <optional>
#include <string>
#include <string_view>

namespace ferrovane {

// The new content of a user's file as it is written: made by the
// constructor, written through fd(), put in place by Commit(), and removed
// by the destructor unless committed.
class UserFileWrite {
 public:
  // Makes the new file for `path` (its bytes as the system takes them).
  // Failed() tells when it could not be made, and Reason() why.
  explicit UserFileWrite(std::string path);
  UserFileWrite(const UserFileWrite&) = delete;
  UserFileWrite& operator=(const UserFileWrite&) = delete;
  ~UserFileWrite();

  bool Failed() const { return reason_.has_value(); }
  // Why writing failed, in words for the message "cannot write PATH: ...".
  const std::string& Reason() const { return *reason_; }
  // The new file's descriptor, open for writing; -1 once it failed.
  int fd() const { return fd_; }

  // Writes all of `bytes` to the new file; false (with the reason) when not.
  bool Write(std::string_view bytes);
  // Puts the new file in the place of the old once it is on the disk; false
  // (with the reason) when not, the old file as it was.
  bool Commit();

 private:
  bool Fail(std::string reason);

  std::string target_;     // where the path leads, its links followed
  std::string temporary_;  // the new file beside it
  int fd_ = -1;
  bool committed_ = false;
  std::optional<std::string> reason_;
};

// Writes `content` as the whole of the user's file at `path`, as above:
// nothing when it is written, or why not.
std::optional<std::string> WriteUserFile(const std::string& path, std::string_view content);

}  // namespace ferrovane
