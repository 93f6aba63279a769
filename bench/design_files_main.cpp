// The floor of `ferrovane-cli design FILE...` as a process of its own: each
// file loaded, run, and its statblock written headed by its name, in 64 KiB
// writes to standard output, without the command line or its checks.

#include <unistd.h>

#include <cstddef>
#include <string>

#include "design/run_design.h"
#include "formats/design_file.h"

int main(int argc, char** argv) {
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  std::string out;
  out.reserve(2 * kChunk);
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    const ferrovane::DesignFile file = ferrovane::LoadDesignFile(path);
    const ferrovane::Statblock statblock = ferrovane::RunDesign(file.inputs);
    out.append("# ").append(path).append("\n").append(statblock.lines.Text()).append("\n");
    if (out.size() >= kChunk || i + 1 == argc) {
      if (::write(STDOUT_FILENO, out.data(), out.size()) < 0) return 3;
      out.clear();
    }
  }
  return 0;
}
