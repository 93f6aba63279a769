#include "batch/design_files.h"

#include <algorithm>
#include <filesystem>

namespace ferrovane::batch {

namespace {

namespace fs = std::filesystem;

bool Hidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name.front() == '.';
}

template <typename Iterator>
std::vector<std::string> Listed(Iterator entries, std::error_code& error) {
  std::vector<std::string> paths;
  for (auto it = fs::begin(entries); it != fs::end(entries); it.increment(error)) {
    if (error) return {};
    const fs::directory_entry& entry = *it;
    std::error_code ignored;
    const bool folder = entry.is_directory(ignored);
    if (Hidden(entry.path())) {
      if constexpr (std::is_same_v<Iterator, fs::recursive_directory_iterator>) {
        if (folder) it.disable_recursion_pending();
      }
      continue;
    }
    if (!folder) paths.push_back(entry.path().string());
  }
  if (error) return {};
  return paths;
}

}  // namespace

std::vector<std::string> FilesInFolder(const std::string& folder, bool recursive,
                                       std::error_code& error) {
  error.clear();
  std::vector<std::string> paths =
      recursive ? Listed(fs::recursive_directory_iterator(folder, error), error)
                : Listed(fs::directory_iterator(folder, error), error);
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace ferrovane::batch
