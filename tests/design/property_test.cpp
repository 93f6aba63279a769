// Design runs over many random inputs, junk included: every run either
// completes with the separator line or stops with one of the run's messages,
// and no number in a statblock is printed as nan or inf. Built with the
// sanitizers, this also catches any table read outside its table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "design/run_design.h"
#include "tests/design/stat_values_oracle.h"

namespace ferrovane {
namespace {

using Random = std::mt19937_64;

constexpr std::string_view kTexts[] = {
    // Blanks, whole numbers and tech levels
    "", " ", "   ", "0", "1", "-1", "2", "3", "4", "6", "8", "9", "10", "11", "12", "13", "-5",
    "99", "63", "64", "1000", "100000", "-0",
    // Reals, limits and junk
    "2.5", "3.5", "0.5", "1.5", "1,5", " 10", "10 ", "+3", "--3", ".5", "5.", "1e", "e5", "1e3",
    "1E2", "1e308", "1e309", "-1e308", "1e-320", "1e4000", "9.2e18", "1e19", "-1e19", "2147483647",
    "2147483648", "-2147483649", "9223372036854775808", "0x10", "$10", "nan", "NaN", "inf", "-inf",
    "Infinity", "abc", "ten", "0.0001", "-0.0", "4.9999999999999999", "\t5", "1d6", "0.032", "4.15",
    "-2.5", "5\t"};

std::string RandomNumberText(Random& random) {
  std::uniform_int_distribution<int> digit('0', '9');
  std::string text;
  if (random() % 4 == 0) text += random() % 2 ? '-' : '+';
  const std::size_t digits = random() % 8 == 0 ? 1 + random() % 400 : 1 + random() % 6;
  for (std::size_t i = 0; i < digits; ++i) text += static_cast<char>(digit(random));
  if (random() % 3 == 0) {
    text += '.';
    for (std::size_t i = random() % 5; i > 0; --i) text += static_cast<char>(digit(random));
  }
  if (random() % 6 == 0) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
  return text;
}

std::string RandomBytes(Random& random) {
  std::string text;
  for (std::size_t i = random() % 12; i > 0; --i) text += static_cast<char>(1 + random() % 255);
  return text;
}

std::string RandomText(Random& random) {
  switch (random() % 4) {
    case 0:
      return RandomNumberText(random);
    case 1:
      return random() % 2 ? RandomBytes(random) : std::string(1 + random() % 3000, '9');
    default:
      return std::string(kTexts[random() % std::size(kTexts)]);
  }
}

int RandomChoice(Random& random, const ControlSpec& spec) {
  constexpr int kOutOfRange[] = {-1, -5, 21, 99, INT_MAX, INT_MIN};
  const int items = static_cast<int>(spec.items.size());
  switch (random() % 5) {
    case 0:
      return random() % 2 ? items + static_cast<int>(random() % 3) : kOutOfRange[random() % 6];
    default:
      return static_cast<int>(random() % items);
  }
}

// Mostly plausible values, so that many runs get far, with junk mixed in.
DesignInputs RandomInputs(Random& random) {
  DesignInputs in;
  for (const ControlSpec& spec : kControls) {
    VisitField(spec, in,
               Overloaded{[&](std::string& text) {
                            if (random() % 3 == 0) text = RandomText(random);
                          },
                          [&](bool& flag) { flag = random() % 2 == 0; },
                          [&](int& choice) { choice = RandomChoice(random, spec); }});
  }
  if (random() % 4 != 0) in.DamEdit = std::to_string(1 + random() % 12);
  return in;
}

// The texts of the edits, which some lines copy as typed.
std::vector<std::string> EditTexts(const DesignInputs& in) {
  std::vector<std::string> texts;
  for (const ControlSpec& spec : kControls) {
    if (spec.kind == ControlKind::Text) texts.push_back(in.*spec.text);
  }
  return texts;
}

bool IsParseMessage(const std::string& message, const std::vector<std::string>& texts) {
  for (std::string_view kind : {"integer", "floating point"}) {
    for (const std::string& text : texts) {
      if (message == "'" + text + "' is not a valid " + std::string(kind) + " value") return true;
    }
  }
  return false;
}

bool IsRunMessage(const std::string& message, const std::vector<std::string>& texts) {
  return message == "Floating point division by zero" ||
         message == "Invalid floating point operation" || message == "Floating point overflow" ||
         IsParseMessage(message, texts);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void Erase(std::string& line, std::string_view part) {
  for (std::size_t at = line.find(part); at != std::string::npos; at = line.find(part, at)) {
    line.erase(at, part.size());
  }
}

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The word at `at` stands alone: no letter right before or after it.
bool StandsAlone(const std::string& text, std::size_t at, std::size_t size) {
  return (at == 0 || !IsLetter(text[at - 1])) &&
         (at + size == text.size() || !IsLetter(text[at + size]));
}

// "nan", "inf" or "infinity" as a word of its own, in any case.
bool HoldsNonFiniteWord(std::string text) {
  text = Lower(text);
  for (std::string_view word : {"nan", "inf", "infinity"}) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      if (StandsAlone(text, at, word.size())) return true;
    }
  }
  return false;
}

// A number printed from a non-finite value. The lines that copy edit texts
// are checked only where they print numbers: the Weight line before its
// slash, the blaster/shotgun RoF line after its " x "; the RoF line prints
// no number of its own. Elsewhere the "(inf)" of the damage types is no number.
bool PrintsNonFinite(const std::string& line) {
  if (line.starts_with("RoF: ")) return false;
  if (line.starts_with("Weight: ")) return HoldsNonFiniteWord(line.substr(0, line.find('/')));
  if (line.starts_with("- Blaster/Shotgun RoF: ")) {
    return HoldsNonFiniteWord(line.substr(line.rfind(" x ")));
  }
  std::string numbers = line;
  Erase(numbers, "(inf)");
  return HoldsNonFiniteWord(numbers);
}

TEST(Property, EveryRunCompletesOrStopsWithARunMessage) {
  Random random(20261222);
  int completed = 0;
  constexpr int kRuns = 30000;
  for (int i = 0; i < kRuns; ++i) {
    const DesignInputs in = RandomInputs(random);
    const Statblock s = RunDesign(in);
    ASSERT_FALSE(s.lines.empty()) << "run " << i;
    ASSERT_EQ(s.lines.front(), in.NameEdit + " (TL" + in.TLEdit + ")") << "run " << i;
    if (s.error) {
      ASSERT_TRUE(IsRunMessage(*s.error, EditTexts(in))) << "run " << i << ": " << *s.error;
    } else {
      ++completed;
      ASSERT_NE(std::find(s.lines.begin(), s.lines.end(), " "), s.lines.end()) << "run " << i;
    }
    for (std::size_t n = 1; n < s.lines.size(); ++n) {
      ASSERT_FALSE(PrintsNonFinite(std::string(s.lines[n]))) << "run " << i << ": " << s.lines[n];
    }
  }
  // The inputs must let a fair share of runs through to the notes.
  EXPECT_GT(completed, kRuns / 20);
}

// The numbers recorded beside the lines are the numbers the lines show, with
// either decimal separator.
TEST(Property, ValuesAreTheNumbersTheLinesShow) {
  Random random(2612);
  for (int i = 0; i < 20000; ++i) {
    const DesignInputs in = RandomInputs(random);
    const char separator = i % 4 == 0 ? ',' : '.';
    const Statblock s = RunDesign(in, {separator});
    const std::string differing = testing::ValuesDifferingFromText(s, in, separator);
    ASSERT_EQ(differing, "") << "run " << i << ":\n" << s.lines.Text();
  }
}

bool SameRun(const Statblock& a, const Statblock& b) {
  return a.lines == b.lines && a.error == b.error;
}

// An index outside a choice's items is no entry in any table: every index
// below the items reads like every other, and so does every index above
// them; where a rule only tests for items (no "above" or "or less"), an
// index above the items also reads like no selection.
TEST(Property, ChoiceIndicesOutsideTheItemsReadAsNoEntry) {
  Random random(5150);
  std::map<std::string_view, std::string> differing;  // the first case for each choice
  for (int i = 0; i < 3000; ++i) {
    DesignInputs in = RandomInputs(random);
    const ControlSpec* spec = nullptr;
    while (spec == nullptr || spec->kind != ControlKind::Choice) {
      spec = &kControls[random() % kControlCount];
    }
    const int items = static_cast<int>(spec->items.size());
    const auto runWith = [&](int index) {
      in.*spec->choice = index;
      return RunDesign(in);
    };
    const auto expectSame = [&](const Statblock& got, int index, const Statblock& want,
                                int wantIndex) {
      if (SameRun(got, want) || differing.contains(spec->name())) return;
      differing[spec->name()] = "run " + std::to_string(i) + ": index " + std::to_string(index) +
                                " differs from " + std::to_string(wantIndex);
    };
    const Statblock none = runWith(-1);
    for (int below : {-5, INT_MIN}) expectSame(runWith(below), below, none, -1);
    const Statblock above = runWith(items);
    for (int index : {items + 1, 99, INT_MAX}) expectSame(runWith(index), index, above, items);
    const bool ordered =
        spec->id == ControlId::GeneratorBox || spec->id == ControlId::ConfigurationBox;
    if (!ordered) expectSame(above, items, none, -1);
  }
  for (const auto& [name, example] : differing) ADD_FAILURE() << name << ", " << example;
}

TEST(Property, NonFiniteCheckLooksAtTheNumbers) {
  for (const char* line :
       {"Weight: nan/C", "Weight: -inf/C", "Range: 1/INF", "Cost $-nan", "Weight: Infinity/C",
        "Shots: NaN(3)", "- Blaster/Shotgun RoF: 3 x inf"}) {
    EXPECT_TRUE(PrintsNonFinite(line)) << line;
  }
  for (const char* line :
       {"Damage: 4d (inf) cr", "Damage: Will-3(inf) aff ", "RoF: inf", "Weight: 1.8/nan",
        "- Blaster/Shotgun RoF: nan x 8", "- Prevents maintenance", "Influence rolls"}) {
    EXPECT_FALSE(PrintsNonFinite(line)) << line;
  }
}

}  // namespace
}  // namespace ferrovane
