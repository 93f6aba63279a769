// libFuzzer target: the form model under a user's changes and Randomize.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrovane::fuzz;
  return Report(CheckFormSteps(std::span(data, size)));
}
