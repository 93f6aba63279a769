#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrovane {

// The output of one design run: the statblock lines in order (UTF-8 text,
// the dagger written as "†"), and the message of the error that stopped the
// run early, if one did. The lines appended before a stop are kept.
struct Statblock {
  std::vector<std::string> lines;
  std::optional<std::string> error;

  bool Completed() const { return !error.has_value(); }
};

}  // namespace ferrovane
