#include "batch/stat_columns.h"

#include <algorithm>
#include <cstddef>

namespace ferrovane::batch {

StatTexts MainLineTexts(const StatblockLines& lines) {
  StatTexts texts{};
  // Last line first, so that a stat's first main line is the one kept.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines.Kind(i) == LineKind::Main) {
      const LineParts parts = lines.Parts(i);
      texts[static_cast<std::size_t>(parts.stat)] = parts.value;
    }
  }
  return texts;
}

std::optional<Stat> StatLabelled(std::string_view label) {
  if (label.empty()) return std::nullopt;
  const auto found = std::find_if(kStatFormats.begin(), kStatFormats.end(),
                                  [label](const StatFormat& f) { return f.label == label; });
  if (found == kStatFormats.end()) return std::nullopt;
  return static_cast<Stat>(found - kStatFormats.begin());
}

}  // namespace ferrovane::batch
