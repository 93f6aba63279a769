// libFuzzer target: the design-file reader and a design run over what it read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrovane::fuzz;
  return Report(CheckDesignFile(std::string_view(reinterpret_cast<const char*>(data), size)));
}
