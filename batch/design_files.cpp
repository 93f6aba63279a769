#include "batch/design_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace ferrovane::batch {

namespace {

struct CloseFolder {
  void operator()(DIR* folder) const { closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, CloseFolder>;

// An entry of a folder as a listing sees it: a folder (a link to one
// included) is not listed, and only a folder itself, not a link to one, is
// gone into.
struct EntryKind {
  bool folder;
  bool goneInto;
};

EntryKind KindOf(DIR* folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return {true, true};
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return {false, false};
  struct stat target {};
  const bool folderTarget =
      fstatat(dirfd(folder), entry.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
  if (entry.d_type == DT_LNK || !folderTarget) return {folderTarget, false};
  struct stat own {};
  const bool link =
      fstatat(dirfd(folder), entry.d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
  return {true, !link};
}

// The names of the files below a folder (relative to it), in one string
// one after another.
class Names {
 public:
  void Add(std::string_view folder, const char* name) {
    const std::size_t begin = text_.size();
    text_.append(folder).append(name);
    spans_.push_back({begin, text_.size() - begin});
  }

  // In byte order. A name's first eight bytes, as one number, order most
  // pairs without a call to compare them.
  std::vector<std::string_view> Sorted() const {
    struct Key {
      std::uint64_t head;
      std::string_view name;
    };
    std::vector<Key> keys;
    keys.reserve(spans_.size());
    for (const auto& [begin, size] : spans_) {
      const std::string_view name(text_.data() + begin, size);
      std::uint64_t head = 0;
      for (std::size_t i = 0; i < sizeof head; ++i) {
        const auto byte = i < size ? static_cast<unsigned char>(name[i]) : 0u;
        head = head << 8 | byte;
      }
      keys.push_back({head, name});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      return a.head != b.head ? a.head < b.head : a.name < b.name;
    });
    std::vector<std::string_view> sorted;
    sorted.reserve(keys.size());
    for (const Key& key : keys) sorted.push_back(key.name);
    return sorted;
  }

 private:
  std::string text_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;  // where each name is in text_
};

// Adds the files of the folder at root + relative to names; the
// subfolders' too when recursive. False with error set when a folder cannot
// be read.
bool ListInto(const std::string& root, const std::string& relative, bool recursive, Names& names,
              std::error_code& error) {
  const OpenFolder folder(opendir((root + relative).c_str()));
  if (!folder) {
    error.assign(errno, std::generic_category());
    return false;
  }
  std::vector<std::string> subfolders;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder.get());
    if (entry == nullptr) break;
    if (entry->d_name[0] == '.') continue;  // hidden, and the folder itself and its parent
    // A file of another name needs no look at what it is, unless it may be
    // a folder to go into.
    const bool design = IsDesignFileName(entry->d_name);
    if (!design && (!recursive || entry->d_type == DT_REG)) continue;
    const EntryKind kind = KindOf(folder.get(), *entry);
    if (!kind.folder) {
      if (design) names.Add(relative, entry->d_name);
    } else if (recursive && kind.goneInto) {
      subfolders.push_back(relative + entry->d_name + '/');
    }
  }
  if (errno != 0) {
    error.assign(errno, std::generic_category());
    return false;
  }
  for (const std::string& subfolder : subfolders) {
    if (!ListInto(root, subfolder, recursive, names, error)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> FilesInFolder(const std::string& folder, bool recursive,
                                       std::error_code& error) {
  error.clear();
  const std::string root = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  Names names;
  if (!ListInto(root, {}, recursive, names, error)) return {};
  // The names below the folder sort as the whole paths do: they share the
  // folder's.
  const std::vector<std::string_view> sorted = names.Sorted();
  std::vector<std::string> paths(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    paths[i].reserve(root.size() + sorted[i].size());
    paths[i].append(root).append(sorted[i]);
  }
  return paths;
}

void OwnFileTable() {
  // Where the system refuses, the thread keeps the shared table: slower, the
  // same results.
  unshare(CLONE_FILES);
}

}  // namespace ferrovane::batch
