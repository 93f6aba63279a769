// The inputs kept beside the fuzz targets (the seed corpus and every input a
// fault was once found with) pass the targets' checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/run_checks.h"

namespace ferrovane::fuzz {
namespace {

namespace fs = std::filesystem;

// A missing folder is skipped, since iterating over it would throw; a target may have inputs in
// one folder only. Files come in no particular order, and subfolders are not entered.
std::vector<fs::path> KeptInputs(const std::string& target) {
  std::vector<fs::path> inputs;
  for (const char* kept : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(FERROVANE_FUZZ_DIR) / kept / target;
    if (!fs::is_directory(dir)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  return inputs;
}

// Binary mode and the explicit length keep every byte, zeros included.
std::string Content(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(FuzzRegressions, DesignFileInputs) {
  for (const fs::path& input : KeptInputs("design_file")) {
    // A check returns nullopt when it passes. EXPECT goes on after a failure, so one run names
    // every failing input.
    EXPECT_EQ(CheckDesignFile(Content(input)), std::nullopt) << input;
  }
}

TEST(FuzzRegressions, DesignCodeInputs) {
  for (const fs::path& input : KeptInputs("design_code")) {
    // The bytes need a named variable: the check gets only a pointer and a length into them, which
    // a temporary would leave dangling.
    const std::string bytes = Content(input);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(CheckDesignCode({data, bytes.size()}), std::nullopt) << input;
  }
}

TEST(FuzzRegressions, FormStepInputs) {
  for (const fs::path& input : KeptInputs("design_form")) {
    const std::string bytes = Content(input);
    // The cast only views the same bytes as unsigned; nothing is copied.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(CheckFormSteps({data, bytes.size()}), std::nullopt) << input;
  }
}

}  // namespace
}  // namespace ferrovane::fuzz
