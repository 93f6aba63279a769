// Whole statblocks: every NAME.design in the golden directory is run through
// the design-file road and compared line for line with NAME.expected. A run
// that stops ends its expected lines with "error: <message>".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "design/run_design.h"
#include "formats/design_file.h"
#include "tests/design/stat_values_oracle.h"
#include "tests/formats/golden_files.h"

namespace ferrovane {
namespace {

namespace fs = std::filesystem;
using golden::Lines;
using golden::ReadText;
using golden::SplitLines;

constexpr std::string_view kErrorPrefix = "error: ";

// The statblock as the expected files write it.
Lines AsGoldenLines(const Statblock& statblock) {
  Lines lines = statblock.lines.ToVector();
  if (statblock.error) lines.push_back(std::string(kErrorPrefix) + *statblock.error);
  return lines;
}

// A line diff of the two lists: "  " both, "- " expected only, "+ " got only.
std::string Diff(const Lines& want, const Lines& got) {
  const std::size_t n = want.size();
  const std::size_t m = got.size();
  // common[i][j]: length of the longest common subsequence of want[i..] and got[j..].
  std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = want[i] == got[j] ? common[i + 1][j + 1] + 1
                                       : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string out;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && want[i] == got[j]) {
      out += "  " + want[i++] + "\n";
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      out += "- " + want[i++] + "\n";
    } else {
      out += "+ " + got[j++] + "\n";
    }
  }
  return out;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, StatblockMatchesExpectedLines) {
  const fs::path base = fs::path(FERROVANE_GOLDEN_DIR) / GetParam();
  const fs::path expectedPath = fs::path(base).replace_extension(".expected");
  ASSERT_TRUE(fs::exists(expectedPath)) << expectedPath << " is missing";
  const DesignFile file = ReadDesignFile(ReadText(fs::path(base).replace_extension(".design")));
  ASSERT_FALSE(file.error) << file.error->message;
  const Lines want = SplitLines(ReadText(expectedPath));
  const Lines got = AsGoldenLines(RunDesign(file.inputs));
  EXPECT_TRUE(want == got) << GetParam() << " (- expected, + got):\n" << Diff(want, got);
}

TEST_P(Golden, ValuesAreTheNumbersTheLinesShow) {
  const fs::path design =
      (fs::path(FERROVANE_GOLDEN_DIR) / GetParam()).replace_extension(".design");
  const DesignFile file = ReadDesignFile(ReadText(design));
  ASSERT_FALSE(file.error) << file.error->message;
  const DesignInputs& inputs = file.inputs;
  EXPECT_EQ(testing::ValuesDifferingFromText(RunDesign(inputs), inputs), "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Statblocks, Golden, ::testing::ValuesIn(golden::Names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST(GoldenDiff, MarksMissingAndExtraLines) {
  EXPECT_EQ(Diff({"a", "b", "c"}, {"a", "x", "c", "d"}), "  a\n- b\n+ x\n  c\n+ d\n");
}

}  // namespace
}  // namespace ferrovane
