#include "batch/stat_columns.h"

#include <algorithm>
#include <cstddef>

namespace ferrovane::batch {

StatTexts MainLineTexts(const StatblockLines& lines) {
  StatTexts texts{};
  std::array<bool, kStatFormats.size()> seen{};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines.Kind(i) != LineKind::Main) continue;
    const LineParts parts = lines.Parts(i);
    const auto at = static_cast<std::size_t>(parts.stat);
    if (!seen[at]) texts[at] = parts.value;
    seen[at] = true;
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
