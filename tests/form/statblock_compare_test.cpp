/*
 * Checks how a statblock is compared with a pinned one: which lines count as changed and how the
 * summary words the differences in weight, cost and shots. Some statblocks come from running a
 * small design file, others are built from plain texts by Lines, which sorts each text into
 * header, main line, variant, separator or note as it is appended. Described turns the changes
 * into readable strings, so that expected results can be written out in full.
 */
#include "form/statblock_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "design/run_design.h"
#include "formats/design_file.h"

namespace ferrovane {
namespace {

StatblockLines RunFile(const std::string& file) {
  const DesignFile read = ReadDesignFile(file);
  EXPECT_FALSE(read.error);
  return RunDesign(read.inputs).lines;
}

// Lines as the run appends them, from their text: a first line with " (TL" is the
// header, " " the separator and every line after it a note; before it a
// line starting with "- " is a variant of the main line above, any other a
// main line by its label.
StatblockLines Lines(const std::vector<std::string>& texts) {
  StatblockLines lines;
  bool inNotes = false;
  Stat above = Stat::None;
  for (std::string_view text : texts) {
    if (lines.empty() && text.find(" (TL") != std::string_view::npos) {
      // For "Zap (TL10)" the mark is found at 3, so the name is "Zap" and the two characters from
      // 7 on, "10", are the level; the closing bracket is dropped.
      const std::size_t tl = text.rfind(" (TL");
      lines.AppendHeader(text.substr(0, tl), text.substr(tl + 4, text.size() - tl - 5));
    } else if (text == " " || inNotes) {
      // Stays set to the end, so "- Cable connection" after the separator becomes a note and not a
      // variant.
      inNotes = true;
      text == " " ? lines.AppendSeparator() : lines.AppendNote(text);
    } else if (text.starts_with("- ")) {
      // Splits behind the colon and space: "- Hotshot: 4d burn" gives the label "- Hotshot: " and
      // the value "4d burn". A variant text must contain that pair.
      const std::size_t split = text.find(": ") + 2;
      lines.AppendVariant(above, text.substr(0, split), {text.substr(split)});
    } else {
      // The position in kStatFormats is the Stat itself, and the search skips the first entry.
      // Each main line must begin with one of the other prefixes, as the entry found is used
      // directly.
      const auto format =
          std::find_if(kStatFormats.begin() + 1, kStatFormats.end(),
                       [&](const StatFormat& f) { return text.starts_with(f.prefix); });
      // Remembered for the variants that follow, which are appended under this stat.
      above = static_cast<Stat>(format - kStatFormats.begin());
      lines.AppendMain(above, {text.substr(format->prefix.size())});
    }
  }
  return lines;
}

std::string Rifle(const std::string& damage) {
  return "NameEdit=Zap\nBeamTypeBox=0\nConfigurationBox=4\nFocalArrayBox=3\nDamEdit=" + damage +
         "\n";
}

// The changed lines as "line: pinned", "line: new" where the pinned has none.
std::vector<std::string> Described(const StatblockLines& pinned, const StatblockLines& current) {
  std::vector<std::string> described;
  for (const ChangedLine& changed : ChangedLines(pinned, current)) {
    described.push_back(std::string(current[changed.line]) + " | " +
                        changed.pinned.value_or("new"));
  }
  return described;
}

TEST(StatblockCompare, AChangeOfDamageMarksTheLinesItChanges) {
  const StatblockLines pinned = RunFile(Rifle("3"));
  const StatblockLines current = RunFile(Rifle("4"));
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (i >= pinned.size() || current[i] != pinned[i]) {
      expected.push_back(std::string(current[i]) + " | " + std::string(pinned[i]));
    }
  }
  // The expected list pairs lines by position, which is right only while both runs have the same
  // number of lines.
  ASSERT_EQ(pinned.size(), current.size()) << "a damage change keeps the lines";
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Described(pinned, current), expected);
  EXPECT_TRUE(ChangedLines(pinned, pinned).empty());
}

TEST(StatblockCompare, LinesPairByWhatTheyStateNotByWhereTheyStand) {
  const StatblockLines pinned = Lines({"Zap (TL10)", "Damage: 3d burn", "Acc: 8", "ST 5",
                                       "Cost $100", " ", "Iron Sights", "- Cable connection"});
  const StatblockLines current =
      Lines({"Zap (TL11)", "Damage: 3d burn", "- Hotshot: 4d burn", "Acc: 9", "ST 5", "Cost $100",
             " ", "HUD Link", "- Cable connection", "Iron Sights"});
  // "Iron Sights" and "- Cable connection" have moved but read the same, so they aren't listed.
  // The new Hotshot line shifts "ST 5" and the cost without marking them.
  EXPECT_EQ(Described(pinned, current),
            (std::vector<std::string>{"Zap (TL11) | Zap (TL10)", "- Hotshot: 4d burn | new",
                                      "Acc: 9 | Acc: 8", "HUD Link | new"}));
}

TEST(StatblockCompare, TheSummaryNamesTheChangedFigures) {
  struct Case {
    const char* name;
    std::vector<std::string> pinned;
    std::vector<std::string> current;
    char separator;
    const char* summary;
  };
  // Unchanged figures are left out, and so is a cost that only one side has. In the second case
  // 1,1 to 0,9 gives -0,2 in the chosen separator, and 210 to 33 gives -177, whatever follows the
  // numbers.
  const Case cases[] = {
      {"weight and cost up",
       {"Weight: 3.35/C", "Shots: 66(3)", "Cost $1000"},
       {"Weight: 4.35/C", "Shots: 66(3)", "Cost $1250"},
       '.',
       "Weight +1 lb, Cost +$250"},
      {"everything down, a decimal comma",
       {"Weight: 1,1/2C (plasma)", "Shots: 210(3)", "Cost $5162"},
       {"Weight: 0,9/2C (plasma)", "Shots: 33/C(3)", "Cost $5000"},
       ',',
       "Weight -0,2 lb, Cost -$162, Shots -177"},
      {"nothing changed",
       {"Weight: 2/B", "Cost $5"},
       {"Weight: 2/B", "Cost $5"},
       '.',
       "Weight, Cost and Shots as pinned"},
      {"a stopped run has no cost",
       {"Weight: 2/B", "Cost $5"},
       {"Weight: 2.5/B"},
       '.',
       "Weight +0.5 lb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeSummary(Lines(c.pinned), Lines(c.current), c.separator), c.summary) << c.name;
  }
}

}  // namespace
}  // namespace ferrovane
