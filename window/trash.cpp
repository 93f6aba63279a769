#include "window/trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <variant>

namespace ferrovane {

namespace {

namespace fs = std::filesystem;

// The trash folders and the folders made for them are the user's alone.
constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
// Names tried in the trash for one file before giving up: "a.design", then
// "a.2.design", "a.3.design", ...
constexpr int kNamesTried = 10000;

std::string Reason(int error) {
  return std::strerror(error);
}

// A folder of the environment's: used only where it is absolute (a
// relative one is ignored, as the desktop's other programs ignore it).
std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value != '/') return std::nullopt;
  return fs::path(value);
}

fs::path HomeFolder() {
  if (auto home = AbsoluteFromEnvironment("HOME")) return *home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path("/");
}

// The device of `path`, or of the nearest folder above it that is there,
// where the folder would be made.
std::optional<dev_t> DeviceOfPlace(fs::path path) {
  for (;;) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return status.st_dev;
    if (errno != ENOENT || !path.has_relative_path()) return std::nullopt;
    path = path.parent_path();
  }
}

// Makes the folder and those missing above it, each private.
std::optional<std::string> MakeFolders(const fs::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0) {
    return S_ISDIR(status.st_mode) ? std::nullopt : std::optional(Reason(ENOTDIR));
  }
  if (errno != ENOENT) return Reason(errno);
  if (folder.has_relative_path()) {
    if (auto failure = MakeFolders(folder.parent_path())) return failure;
  }
  if (::mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return Reason(errno);
  return std::nullopt;
}

// A trash folder of the disk, that the user alone may write: a real folder
// (never a link another user may have left), owned by the user.
bool IsOwnFolder(const fs::path& folder) {
  struct stat status {};
  return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == getuid();
}

// A trash folder: its files/ and info/ made where they are missing.
std::optional<std::string> MakeTrash(const fs::path& trash) {
  for (const char* part : {"files", "info"}) {
    if (auto failure = MakeFolders(trash / part)) return failure;
  }
  return std::nullopt;
}

// The folder at the top of the disk the file stands on: the highest folder
// above it on the same device.
fs::path TopOfDisk(const fs::path& file, dev_t device) {
  fs::path top = file.parent_path();
  while (top.has_relative_path()) {
    struct stat status {};
    if (::stat(top.parent_path().c_str(), &status) != 0 || status.st_dev != device) break;
    top = top.parent_path();
  }
  return top;
}

// A disk's trash for the user: $topdir/.Trash/$uid where the disk's
// administrator made $topdir/.Trash (a real folder with the sticky bit),
// else $topdir/.Trash-$uid.
std::optional<fs::path> TrashOfDisk(const fs::path& top) {
  const std::string uid = std::to_string(getuid());
  const fs::path shared = top / ".Trash";
  struct stat status {};
  if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
      (status.st_mode & S_ISVTX) != 0) {
    const fs::path own = shared / uid;
    if ((::mkdir(own.c_str(), kPrivateFolder) == 0 || errno == EEXIST) && IsOwnFolder(own) &&
        !MakeTrash(own)) {
      return own;
    }
  }
  const fs::path own = top / (".Trash-" + uid);
  if ((::mkdir(own.c_str(), kPrivateFolder) == 0 || errno == EEXIST) && IsOwnFolder(own) &&
      !MakeTrash(own)) {
    return own;
  }
  return std::nullopt;
}

// The trash a file goes to and how its record names where it stood: the
// whole path in the home trash, the path below the disk's top in a disk's.
struct TrashPlace {
  fs::path trash;
  fs::path recorded;
};

std::variant<TrashPlace, std::string> PlaceInTrash(const fs::path& file, dev_t device) {
  const fs::path home = HomeTrash();
  if (DeviceOfPlace(home) == device) {
    if (auto failure = MakeFolders(home))
      return "cannot make the trash " + home.string() + ": " + *failure;
    if (auto failure = MakeTrash(home))
      return "cannot make the trash " + home.string() + ": " + *failure;
    return TrashPlace{home, file};
  }
  const fs::path top = TopOfDisk(file, device);
  if (auto trash = TrashOfDisk(top)) return TrashPlace{*trash, file.lexically_relative(top)};
  return "no trash on its disk (" + top.string() + ") takes it";
}

std::string DeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string TrashInfo(const fs::path& recorded) {
  return "[Trash Info]\nPath=" + TrashInfoPath(recorded.native()) +
         "\nDeletionDate=" + DeletionDate() + "\n";
}

// The file's name in the trash: its own, or with a number before its
// suffix where the trash holds that name already.
std::string NameInTrash(const fs::path& name, int attempt) {
  if (attempt == 1) return name.native();
  return name.stem().native() + "." + std::to_string(attempt) + name.extension().native();
}

bool WriteWhole(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    written += static_cast<std::size_t>(step);
  }
  return true;
}

// The record is made first, under a name no other file of the trash holds
// (made exclusively, so that two programs trashing at once never share
// one), and the file moved under the same name; a move that fails takes
// its record back.
std::optional<std::string> MoveInto(const fs::path& file, const TrashPlace& place) {
  const std::string info = TrashInfo(place.recorded);
  for (int attempt = 1; attempt <= kNamesTried; ++attempt) {
    const std::string name = NameInTrash(file.filename(), attempt);
    const fs::path record = place.trash / "info" / (name + ".trashinfo");
    const fs::path target = place.trash / "files" / name;
    const int descriptor =
        ::open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return "cannot write in the trash " + place.trash.string() + ": " + Reason(errno);
    }
    const bool written = WriteWhole(descriptor, info);
    const int writeError = errno;
    ::close(descriptor);
    struct stat status {};
    const bool taken = ::lstat(target.c_str(), &status) == 0;
    if (!written || taken || ::rename(file.c_str(), target.c_str()) != 0) {
      const int error = written ? errno : writeError;
      ::unlink(record.c_str());
      if (taken) continue;
      return Reason(error);
    }
    return std::nullopt;
  }
  return "the trash holds too many files of that name";
}

}  // namespace

std::string HomeTrash() {
  const auto data = AbsoluteFromEnvironment("XDG_DATA_HOME");
  return ((data ? *data : HomeFolder() / ".local" / "share") / "Trash").native();
}

std::string TrashInfoPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kUnreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()/";
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (kUnreserved.find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

std::optional<std::string> MoveToTrash(const std::string& path) {
  std::error_code error;
  const fs::path file = fs::absolute(path, error).lexically_normal();
  if (error) return error.message();
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0) return Reason(errno);
  const auto place = PlaceInTrash(file, status.st_dev);
  if (const auto* failure = std::get_if<std::string>(&place)) return *failure;
  return MoveInto(file, std::get<TrashPlace>(place));
}

}  // namespace ferrovane
