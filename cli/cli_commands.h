#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrovane::cli {

using Args = std::vector<std::string_view>;

// Each command takes the arguments after its name and returns the exit code:
// 0 success, 1 a design run stopped on an error, 2 a usage or input problem.
int Design(const Args& args);
int Fields(const Args& args);
int Randomize(const Args& args);

}  // namespace ferrovane::cli
