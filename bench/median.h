#pragma once

// The median of a benchmark's samples: the middle one once sorted (the
// upper of the two middle ones for an even count).

#include <algorithm>
#include <vector>

namespace ferrovane::bench {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace ferrovane::bench
