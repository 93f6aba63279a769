/*
 * Feeds small design texts to ReadDesignFile and checks the inputs, the order of named controls
 * and the exact error message that come back. Early tests pin single rules with fixed texts, and
 * others send WriteDesignFile's output back through the reader. The last two use the oracle
 * namespace, a second reader written for plainness: one compares the two over randomly changed
 * files, the other over a file cut at each length. Both readers share the control table,
 * FindControl, FirstNonUtf8 and TryParseInt, so a mistake in those would not show as a difference
 * here; only the fixed texts could catch it.
 */
#include "formats/design_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "design/numeric.h"
#include "formats/utf8.h"

namespace ferrovane {
namespace {

// Gives an empty string when there is no error, so a table can list success and failure alike and
// one comparison covers both.
std::string ErrorOf(const DesignFile& file) {
  return file.error ? file.error->message : "";
}

// Copies the controls into a vector, which compares directly with a braced list or with the
// oracle's own vector.
std::vector<ControlId> Named(const DesignFile& file) {
  return {file.named.begin(), file.named.end()};
}

TEST(DesignFile, AppliesFieldsOverStartValues) {
  const DesignFile file = ReadDesignFile(
      "# a laser pistol\n"
      "\n"
      "NameEdit=  Zap gun \r\r\n"
      "BeamTypeBox=0\n"
      "ConfigurationBox=-1\n"
      "HUDLinkBox=false\n"
      "PaperBox=1\n"
      "DamEdit=a=b\n");
  ASSERT_FALSE(file.error) << ErrorOf(file);
  const DesignInputs& in = file.inputs;
  // Blanks belong to the value on both sides. Only the run of carriage returns at the end of the
  // line is dropped, here two of them.
  EXPECT_EQ(in.NameEdit, "  Zap gun ");
  EXPECT_EQ(in.BeamTypeBox, 0);
  EXPECT_EQ(in.ConfigurationBox, -1);
  EXPECT_FALSE(in.HUDLinkBox);
  EXPECT_TRUE(in.PaperBox);
  // The first '=' ends the name, so later ones stay in the value.
  EXPECT_EQ(in.DamEdit, "a=b");
  // No line names TLEdit, so it keeps the value a fresh DesignInputs has.
  EXPECT_EQ(in.TLEdit, "10");
}

// The Open command sets the controls in the order the file names them.
TEST(DesignFile, KeepsTheOrderOfTheLines) {
  const DesignFile file = ReadDesignFile("DamEdit=4\nBeamTypeBox=0\n\n# x\nNameEdit=Zap\n");
  ASSERT_FALSE(file.error) << ErrorOf(file);
  // The blank line and the comment leave no entry, so three names come from five lines.
  EXPECT_EQ(Named(file),
            (std::vector{ControlId::DamEdit, ControlId::BeamTypeBox, ControlId::NameEdit}));
}

// Choices in every written form: the short ones read at once, the others as
// whole numbers, each against the control's items.
TEST(DesignFile, ReadsChoicesAndFlagsInEveryForm) {
  // 20 is the last item of this control and -1 the lowest index it takes. A plus sign, leading
  // zeros and a negative zero are read as numbers, so "007" gives 7.
  const std::pair<const char*, int> choices[] = {{"0", 0},  {"7", 7},   {"20", 20}, {"-1", -1},
                                                 {"+3", 3}, {"007", 7}, {"-0", 0}};
  for (const auto& [value, index] : choices) {
    const DesignFile file = ReadDesignFile(std::string("BeamTypeBox=") + value + "\n");
    ASSERT_FALSE(file.error) << value << ": " << ErrorOf(file);
    EXPECT_EQ(file.inputs.BeamTypeBox, index) << value;
  }
  // These four spellings are the whole set. Unlike a choice, a flag is matched as text, which is
  // why "01" is refused further down.
  const std::pair<const char*, bool> flags[] = {
      {"0", false}, {"1", true}, {"false", false}, {"true", true}};
  for (const auto& [value, flag] : flags) {
    const DesignFile file = ReadDesignFile(std::string("GravCompBox=") + value + "\n");
    ASSERT_FALSE(file.error) << value << ": " << ErrorOf(file);
    EXPECT_EQ(file.inputs.GravCompBox, flag) << value;
  }
}

TEST(DesignFile, SkipsOneLeadingByteOrderMark) {
  // The escape ends before 'N' because that is not a hex digit. The literals below are split
  // before "DamEdit" because 'D' is one and would be drawn into the escape.
  const DesignFile file = ReadDesignFile("\xEF\xBB\xBFNameEdit=Zap\nDamEdit=4\n");
  ASSERT_FALSE(file.error) << ErrorOf(file);
  EXPECT_EQ(file.inputs.NameEdit, "Zap");
  EXPECT_EQ(file.inputs.DamEdit, "4");
  // Only the first three bytes are the mark: another one is part of a name.
  EXPECT_EQ(ErrorOf(ReadDesignFile("\xEF\xBB\xBF\xEF\xBB\xBF"
                                   "DamEdit=4\n")),
            "design file line 1: unknown field '\xEF\xBB\xBF"
            "DamEdit'");
  // Past the start of the content the same three bytes are ordinary text and stay in the value,
  // even at the start of a line's value.
  EXPECT_EQ(ReadDesignFile("\nNameEdit=\xEF\xBB\xBFZap\n").inputs.NameEdit, "\xEF\xBB\xBFZap");
}

TEST(DesignFile, ReportsTheFirstBadLine) {
  // Line numbers count blank lines too: in the second case the empty line is 1, the first TLEdit
  // is 2 and the repeated one is 3.
  const std::pair<std::string, std::string> cases[] = {
      {"Bogus=1\n", "design file line 1: unknown field 'Bogus'"},
      {"\nTLEdit=9\nTLEdit=10\n", "design file line 3: TLEdit is given twice"},
      {"PaperBox=yes\n",
       "design file line 1: bad flag value 'yes' for PaperBox (expected 0, 1, "
       "false or true)"},
      {"PaperBox=01\n",
       "design file line 1: bad flag value '01' for PaperBox (expected 0, 1, false or true)"},
      {"BeamTypeBox=21\n",
       "design file line 1: bad choice '21' for BeamTypeBox (expected -1 to "
       "20)"},
      {"CellTypeBox=-2\n",
       "design file line 1: bad choice '-2' for CellTypeBox (expected -1 to 5)"},
      {"CellTypeBox= 1\n",
       "design file line 1: bad choice ' 1' for CellTypeBox (expected -1 to 5)"},
      {"CellTypeBox=\n", "design file line 1: bad choice '' for CellTypeBox (expected -1 to 5)"},
      {"StylingBox=x\n", "design file line 1: bad choice 'x' for StylingBox (expected -1 to 3)"},
      {"nameedit=x\n", "design file line 1: unknown field 'nameedit'"},
      {"DamEdit\n", "design file line 1: expected Name=value"},
      // After NameEdit the reader tries DamEdit, the next control, first.
      {"NameEdit=x\nDamEditX=1\n", "design file line 2: unknown field 'DamEditX'"},
      {"NameEdit=x\nDamEdi=1\n", "design file line 2: unknown field 'DamEdi'"},
      {"NameEdit=x\nDamEdit\n", "design file line 2: expected Name=value"},
      {"NameEdit=x\nNameEdit=y\n", "design file line 2: NameEdit is given twice"},
      {"NameEdit=x\nDamEdit=1\nDisposable=yes\n",
       "design file line 3: bad flag value 'yes' for Disposable (expected 0, 1, false or true)"},
  };
  for (const auto& [content, error] : cases) {
    const DesignFile file = ReadDesignFile(content);
    EXPECT_EQ(ErrorOf(file), error) << content;
    EXPECT_TRUE(file.named.empty()) << content;
    EXPECT_EQ(file.inputs, DesignInputs{}) << content;
  }
}

// A design file is UTF-8 text: anything else is refused at its first line
// that is not, unless a line before it is bad in its own way.
TEST(DesignFile, RefusesBytesThatAreNotText) {
  // The two texts with a NUL give their length, 12 and 43 bytes, because building a string from a
  // bare literal would stop at the NUL and lose the rest.
  const std::pair<std::string, std::string> cases[] = {
      {"NameEdit=Caf\xE9\n", "design file line 1: not UTF-8 text"},               // Latin-1
      {"DamEdit=4\n# \xFF\n", "design file line 2: not UTF-8 text"},              // in a comment
      {"DamEdit=4\nNameEdit=a\xC0\xAF\n", "design file line 2: not UTF-8 text"},  // overlong
      {"NameEdit=\xED\xA0\x80\n", "design file line 1: not UTF-8 text"},          // surrogate
      {"NameEdit=\xF4\x90\x80\x80\n", "design file line 1: not UTF-8 text"},      // > U+10FFFF
      {"\n\nNameEdit=\xE2\x82", "design file line 3: not UTF-8 text"},            // cut
      {"NameEdit=\xE2\x82\nDamEdit=4\n", "design file line 1: not UTF-8 text"},
      {std::string("DamEdit=3\0x\n", 12), "design file line 1: a NUL byte, not text"},
      {std::string("DamEdit=4\nBeamTypeBox=0\nNameEdit=abcdefgh\0\n", 43),
       "design file line 3: a NUL byte, not text"},
      {"Bogus=1\nNameEdit=\xE9\n", "design file line 1: unknown field 'Bogus'"},
      {"NameEdit=\xE9\nBogus=1\n", "design file line 1: not UTF-8 text"},
  };
  for (const auto& [content, error] : cases) {
    const DesignFile file = ReadDesignFile(content);
    EXPECT_EQ(ErrorOf(file), error) << content;
    // "design file line " is 17 characters long, so stoul starts at the number and stops at the
    // colon. Without an error the left side is 0, which matches no line number.
    EXPECT_EQ(file.error ? file.error->line : 0, std::stoul(error.substr(17))) << content;
    EXPECT_TRUE(file.named.empty()) << content;
  }
  // A bad byte at every place of comment lines of every length up to two
  // chunks of sixteen and a part, each read a chunk at a time.
  for (std::size_t length = 1; length <= 40; ++length) {
    // Starts at 1 to keep the '#' in place; overwriting it would test a line that is no longer a
    // comment. A length of 1 therefore has no bad byte to try.
    for (std::size_t at = 1; at < length; ++at) {
      for (const auto& [bad, error] :
           {std::pair{'\xFF', "not UTF-8 text"}, std::pair{'\0', "a NUL byte, not text"}}) {
        std::string comment = "#" + std::string(length - 1, 'c') + "\n";
        comment[at] = bad;
        EXPECT_EQ(ErrorOf(ReadDesignFile("DamEdit=4\n" + comment)),
                  std::string("design file line 2: ") + error)
            << length << " " << at;
      }
    }
    // 0x7F is the highest ASCII byte, so it must pass where 0xFF fails. This guards against a
    // check that treats the upper end of ASCII as bad.
    const DesignFile plain =
        ReadDesignFile("#" + std::string(length - 1, '\x7F') + "\nDamEdit=4\n");
    EXPECT_FALSE(plain.error) << length;
  }
  // Every form of UTF-8, the longest sequences included, is text.
  const DesignFile text = ReadDesignFile(
      "NameEdit=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xA5\xF4\x8F\xBF\xBF plain ascii words\n");
  ASSERT_FALSE(text.error) << ErrorOf(text);
  // The characters take two, three, four and four bytes. The last is U+10FFFF, the highest code
  // point, one below the sequence refused above.
  EXPECT_EQ(text.inputs.NameEdit,
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xA5\xF4\x8F\xBF\xBF plain ascii words");
}

// A text holds at most 32,767 characters as the window's edits count them:
// a character outside the Basic Multilingual Plane counts twice.
TEST(DesignFile, RefusesATextLongerThanAnEditHolds) {
  const std::string refused =
      "design file line 2: NameEdit is longer than the 32767 characters a text may hold";
  // One byte per character, so here bytes and counted characters are the same number.
  const std::string longest(kMaxTextLength, 'x');
  std::string fire;
  // Half of 32767 rounds down to 16383. At two units each, fire counts 32766 and has room for
  // exactly one more unit.
  for (std::size_t i = 0; i < kMaxTextLength / 2; ++i) fire += "\xF0\x9F\x94\xA5";
  // With fire at 32766, adding "x" or a two-byte character gives 32767 and fits, while another
  // four-byte one gives 32768 and is refused. The last case is 32768 bytes but 32767 units, so it
  // shows that bytes are not what is counted.
  const std::pair<std::string, std::string> cases[] = {
      {longest, ""},
      {longest + "x", refused},
      {fire + "x", ""},
      {fire + "\xC3\xA9", ""},
      {fire + "\xF0\x9F\x94\xA5", refused},
      {std::string(kMaxTextLength - 1, 'x') + "\xC3\xA9", ""},
  };
  for (const auto& [name, error] : cases) {
    const DesignFile file = ReadDesignFile("DamEdit=4\nNameEdit=" + name + "\n");
    EXPECT_EQ(ErrorOf(file), error) << name.size() << " bytes";
    if (error.empty()) {
      EXPECT_EQ(file.inputs.NameEdit, name);
    }
    // The same text on the first line, as a file in table order has it.
    const DesignFile inOrder =
        ReadDesignFile("NameEdit=" + name + "\nDamEdit=4\nDisposable=0\nConfigurationBox=1\n");
    EXPECT_EQ(ErrorOf(inOrder), error.empty() ? "" : "design file line 1" + error.substr(18))
        << name.size() << " bytes, first";
    if (error.empty()) {
      EXPECT_EQ(inOrder.inputs.NameEdit, name);
    }
  }
}

// A text never holds a line break: a carriage return inside a line reads as
// a blank, and a line break in a text is written as one.
TEST(DesignFile, TextsStayOnOneLine) {
  // The first carriage return is inside the value and turns into a blank; the one before the line
  // feed belongs to the line end and vanishes.
  const DesignFile read = ReadDesignFile("NameEdit=Line one\rline two\r\n");
  ASSERT_FALSE(read.error) << ErrorOf(read);
  EXPECT_EQ(read.inputs.NameEdit, "Line one line two");

  DesignInputs in;
  // Written unchanged, the second part would read back as a DamEdit line of its own and clash with
  // the real one. Each break character becomes one blank, so "\r\n" leaves two.
  in.NameEdit = "Line one\nDamEdit=99\r\nline three\n";
  in.DamEdit = "4\r";
  const std::string written = WriteDesignFile(in);
  EXPECT_TRUE(written.starts_with("NameEdit=Line one DamEdit=99  line three \n")) << written;
  // The trailing carriage return is written as a blank too. Left as it was, the reader would take
  // it for part of the line end and the value would come back as "4".
  EXPECT_NE(written.find("\nDamEdit=4 \n"), std::string::npos);
  const DesignFile back = ReadDesignFile(written);
  ASSERT_FALSE(back.error) << ErrorOf(back);
  EXPECT_EQ(back.inputs.NameEdit, "Line one DamEdit=99  line three ");
  EXPECT_EQ(back.inputs.DamEdit, "4 ");
  // The writer names each control, those still at their start value included.
  EXPECT_EQ(back.named.size(), kControlCount);
}

// Every field, in table order, in reverse order and with \r\n endings.
TEST(DesignFile, ReadsTheSameInputsInAnyOrderOfLines) {
  DesignInputs in;
  // Outer blanks and an inner '=' would be lost by a reader that trims values or splits at the
  // last '='.
  in.NameEdit = " x = y ";
  in.DamEdit = "7";
  in.BeamTypeBox = 20;
  in.MultispectralLaserSightBox = false;
  in.RGGPS = true;
  in.StylingBox = 2;
  const std::string written = WriteDesignFile(in);
  std::vector<std::string> lines;
  // Needs the written text to end in a line feed. If find returned npos, end + 1 would wrap to 0
  // and the loop would start again from the top.
  for (std::size_t at = 0; at < written.size();) {
    const std::size_t end = written.find('\n', at);
    lines.push_back(written.substr(at, end - at));
    at = end + 1;
  }
  std::string reversed;
  std::string crlf;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) reversed += *line + "\n";
  for (const std::string& line : lines) crlf += line + "\r\n";
  for (const std::string& content : {written, reversed, crlf}) {
    const DesignFile file = ReadDesignFile(content);
    ASSERT_FALSE(file.error) << ErrorOf(file);
    EXPECT_EQ(file.inputs, in);
    EXPECT_EQ(file.named.size(), kControlCount);
  }
}

namespace oracle {

// The design file read the plainest way, line by line, as the reader's rules
// say: the reader, with its ways of going fast, must agree with it.
struct Reading {
  // An empty error means the reading succeeded. With an error set, inputs and named are left at
  // their defaults.
  DesignInputs inputs;
  std::vector<ControlId> named;
  std::string error;
};

// Stores a good value in inputs and returns nothing, or returns the message without its line
// number, which Read puts in front. Expects a value already checked as UTF-8 and without trailing
// carriage returns.
std::optional<std::string> ValueProblem(const ControlSpec& spec, std::string_view value,
                                        DesignInputs& inputs) {
  const std::string name(spec.name());
  if (spec.kind == ControlKind::Text) {
    std::size_t units = 0;
    for (const char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      // Counts UTF-16 units. A continuation byte (10xxxxxx) adds 0, another byte adds 1, and a
      // lead byte from 0xF0 up adds 1 more: C3 A9 gives 1 + 0 = 1, and F0 9F 94 A5 gives 2 + 0 + 0
      // + 0 = 2.
      units += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
    }
    if (units > kMaxTextLength) {
      return name + " is longer than the 32767 characters a text may hold";
    }
    std::string text(value);
    // Happens after the length check, which it cannot affect: one byte replaces one byte.
    std::replace(text.begin(), text.end(), '\r', ' ');
    inputs.*spec.text = text;
  } else if (spec.kind == ControlKind::Flag) {
    if (value != "0" && value != "1" && value != "true" && value != "false") {
      return "bad flag value '" + std::string(value) + "' for " + name +
             " (expected 0, 1, false or true)";
    }
    inputs.*spec.flag = value == "1" || value == "true";
  } else {
    std::int32_t index = 0;
    // The empty value and a leading blank are refused here whatever TryParseInt makes of them, and
    // empty() must come before front(). The size is cast to a signed type so that -1 is not
    // compared as a huge unsigned number.
    if (!TryParseInt(value, index) || value.empty() || value.front() == ' ' || index < -1 ||
        index >= static_cast<std::int32_t>(spec.items.size())) {
      return "bad choice '" + std::string(value) + "' for " + name + " (expected -1 to " +
             std::to_string(spec.items.size() - 1) + ")";
    }
    inputs.*spec.choice = index;
  }
  return std::nullopt;
}

// Stops at the first bad line. Within a line the order of checks decides which message wins: bytes
// that are not text, then a missing '=', an unknown name, a repeated name and last the value.
Reading Read(std::string_view content) {
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  Reading reading;
  std::size_t number = 0;
  while (!content.empty()) {
    // Counted before blank and comment lines are skipped, so numbers match the lines of the text.
    ++number;
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // A last line without a line feed empties content and ends the loop. A final line feed does
    // the same, so it adds no empty line after it.
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::optional<std::string> problem;
    // Comes before the comment test, so a bad byte inside a comment is refused too. A NUL is
    // reported by the same call and told apart by looking at the byte it found.
    if (const std::size_t bad = FirstNonUtf8(line, false); bad != std::string_view::npos) {
      problem = line[bad] == '\0' ? "a NUL byte, not text" : "not UTF-8 text";
    } else if (line.empty() || line.front() == '#') {
      continue;
    } else if (line.find('=') == std::string_view::npos) {
      problem = "expected Name=value";
    } else {
      // Taken up to the first '=' with no trimming, so a blank before the '=' makes the name
      // unknown.
      const std::string_view name = line.substr(0, line.find('='));
      const ControlSpec* spec = FindControl(name);
      if (spec == nullptr) {
        problem = "unknown field '" + std::string(name) + "'";
      } else if (std::ranges::find(reading.named, spec->id) != reading.named.end()) {
        problem = std::string(spec->name()) + " is given twice";
      } else {
        problem = ValueProblem(*spec, line.substr(name.size() + 1), reading.inputs);
        // Recorded even when the value was bad. That does no harm, because the whole reading is
        // thrown away just below.
        reading.named.push_back(spec->id);
      }
    }
    // Returns fresh inputs and an empty list, dropping what earlier lines gave.
    if (problem) return {{}, {}, "design file line " + std::to_string(number) + ": " + *problem};
  }
  return reading;
}

}  // namespace oracle

// Files as WriteDesignFile writes them, then changed as people and programs
// change them: lines moved, dropped, doubled, commented, given other values,
// other line ends, bytes that are not text.
TEST(DesignFile, ReadsEveryFileAsThePlainestReaderDoes) {
  // Mixes values that some kinds of control accept and others refuse: "07" is a choice but not a
  // flag, "x" only a text. The longer ones put a two-byte character right after sixteen ASCII
  // bytes, or a bad byte after seventeen, around the edge of a chunk.
  const std::vector<std::string> values = {"",
                                           "0",
                                           "1",
                                           "true",
                                           "false",
                                           "2",
                                           "3",
                                           "4",
                                           "5",
                                           "6",
                                           "7",
                                           "9",
                                           "10",
                                           "20",
                                           "21",
                                           "-1",
                                           "-2",
                                           "07",
                                           "+3",
                                           " 1",
                                           "x",
                                           "1.5",
                                           "01",
                                           "\xE9",
                                           std::string("a\0b", 3),
                                           "Zap\rGun",
                                           "\xC3\xA9t\xC3\xA9",
                                           "Sunforge Plasma Rifle Mark II",
                                           "tab\tin a text",
                                           "sixteen bytes in\xC3\xA9 a chunk",
                                           "seventeen bytes i\xE9",
                                           "a text of more than sixteen\rbytes"};
  const std::string names[] = {"Sunforge Plasma Rifle", "Z",
                               "A name of forty bytes or so, in chunks:)", "Zap\tGun",
                               "Fusil \xC3\xA0 plasma de campagne"};
  // The fixed seed makes each run try the same files, so a failure can be repeated.
  std::mt19937_64 random(27);
  // Gives 0 to n - 1. n must not be 0, since the remainder would then divide by zero.
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // Every file read again into one DesignFile, reused from file to file (and
  // now and then moved from, as a batch hands its file on), reads the same.
  DesignFile reused;
  for (int round = 0; round < 20000; ++round) {
    DesignInputs start;
    start.NameEdit = names[pick(std::size(names))];
    start.BeamTypeBox = static_cast<int>(pick(21));
    std::vector<std::string> lines;
    const std::string written = WriteDesignFile(start);
    for (std::size_t at = 0; at < written.size();) {
      const std::size_t end = written.find('\n', at);
      lines.push_back(written.substr(at, end - at));
      at = end + 1;
    }
    // Zero to three changes. About a quarter of the rounds make none and check the file just as it
    // was written.
    for (std::size_t changes = pick(4); changes > 0; --changes) {
      const std::size_t i = pick(lines.size());
      switch (pick(8)) {
        case 0:
          std::swap(lines[i], lines[pick(lines.size())]);
          break;
        case 1:
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        case 2:
          // A doubled line that names a field normally leads to "is given twice", reported at the
          // later of the two.
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), lines[pick(lines.size())]);
          break;
        case 3:
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), pick(2) ? "# note" : "");
          break;
        case 4:
          // On a line without '=', such as "# note", npos + 1 wraps to 0, nothing is kept and the
          // line becomes the bare value.
          lines[i] = lines[i].substr(0, lines[i].find('=') + 1) + values[pick(values.size())];
          break;
        case 5:
          lines[i] += "\r";
          break;
        case 6:
          // The position may equal the line's length, where erase is allowed and removes nothing;
          // this also covers empty lines.
          lines[i].erase(pick(lines[i].size() + 1) % (lines[i].size() + 1), 1);
          break;
        default:
          lines[i].insert(pick(lines[i].size() + 1), values[pick(values.size())]);
          break;
      }
      // Erasing may have removed the last line, and the next change would then call pick(0).
      if (lines.empty()) lines.emplace_back();
    }
    std::string content = pick(10) == 0 ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines) content += line + "\n";
    // The content holds at least one line feed by now, so there is a character to remove. What
    // goes is the last line's end, not part of its text.
    if (pick(4) == 0) content.pop_back();
    const DesignFile file = ReadDesignFile(content);
    const oracle::Reading want = oracle::Read(content);
    // The temporary takes over what reused held. This has to come before the read below, which
    // must then fill a moved-from object correctly.
    if (pick(50) == 0) DesignFile(std::move(reused)).named.Clear();
    ReadDesignFile(content, reused);
    // Compared before errors are set aside, so a refused file must also leave nothing in reused
    // from the round before.
    ASSERT_EQ(ErrorOf(reused), ErrorOf(file)) << content;
    ASSERT_EQ(reused.inputs, file.inputs) << content;
    ASSERT_EQ(Named(reused), Named(file)) << content;
    ASSERT_EQ(ErrorOf(file), want.error) << content;
    if (!want.error.empty()) continue;
    ASSERT_EQ(file.inputs, want.inputs) << content;
    ASSERT_EQ(Named(file), want.named) << content;
  }
}

// Every field away from its start value, the file cut at every byte: the
// lines near the end of the text, with fewer bytes left than are looked at
// at once, read as the plainest reader reads them.
TEST(DesignFile, ReadsAFileCutAnywhereAsThePlainestReaderDoes) {
  DesignInputs in;
  for (const ControlSpec& spec : kControls) {
    // Texts that start empty get a value and others gain a digit, so TLEdit goes from "10" to
    // "101".
    VisitField(spec, in,
               Overloaded{[](std::string& text) { text = text.empty() ? "A Gun" : text + "1"; },
                          [](bool& flag) { flag = !flag; },
                          [&spec](int& choice) {
                            choice = static_cast<int>(spec.items.size()) - 1 - (choice == 0);
                          }});
  }
  const std::string written = WriteDesignFileWithHeader(in);
  // Runs from the empty text to the whole one. A cut inside a name gives "expected Name=value";
  // one right after '=' is a good empty text but a bad choice or flag; one inside a number such as
  // 20 leaves a shorter one, 2, that may still be good.
  for (std::size_t size = 0; size <= written.size(); ++size) {
    const std::string content = written.substr(0, size);
    const DesignFile file = ReadDesignFile(content);
    const oracle::Reading want = oracle::Read(content);
    ASSERT_EQ(ErrorOf(file), want.error) << content;
    if (!want.error.empty()) continue;
    ASSERT_EQ(file.inputs, want.inputs) << content;
    ASSERT_EQ(Named(file), want.named) << content;
  }
  // The header in front of the fields must not change what is read.
  EXPECT_EQ(ReadDesignFile(written).inputs, in);
}

}  // namespace
}  // namespace ferrovane
