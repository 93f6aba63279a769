#pragma once

// The body of a libFuzzer entry point: a fault found is printed and aborts.

#include <cstdio>
#include <cstdlib>

#include "fuzz/run_checks.h"

namespace ferrovane::fuzz {

inline int Report(const Fault& fault) {
  if (!fault) return 0;
  std::fprintf(stderr, "fault: %s\n", fault->c_str());
  std::abort();
}

}  // namespace ferrovane::fuzz
