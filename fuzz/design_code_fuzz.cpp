// libFuzzer target: the design-code reader, from the code's text, the
// compressed records inside it or the records; a design run over what it read.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrovane::fuzz;
  return Report(CheckDesignCode({data, size}));
}
