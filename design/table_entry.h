#pragma once

// Reading the per-beam, per-item and per-TL tables of the design run.

#include <cstddef>

namespace ferrovane {

// The table's entry for index, or a zero entry when the table has none (no
// item selected, a tech level outside its rows).
template <typename T, std::size_t N>
T TableEntry(const T (&table)[N], int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return T{};
  return table[index];
}

}  // namespace ferrovane
