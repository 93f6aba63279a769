/*
 * Checks the design code, a one-line text form of a design, against the design file as the
 * reference. Golden designs and random inputs are written as codes, read back, and compared with
 * what the file format gives for the same inputs. Hand-built records, wrapped into otherwise valid
 * codes, reach the reader's deeper checks, and each refusal is compared by its exact message. The
 * last test cuts and alters real codes at every position.
 */
#include "formats/design_code.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/formats/golden_files.h"

namespace ferrovane {
namespace {

// Serves both as the set of characters a code may use after its prefix and as the source of
// replacements when codes are altered.
constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives "" when there is no error, so one comparison covers both the fault and its absence.
std::string ErrorOf(const DesignFile& file) {
  return file.error ? file.error->message : "";
}

// The design files whose codes are checked: every golden design and the
// manual's sample weapon.
std::vector<std::string> DesignTexts() {
  std::vector<std::string> texts;
  for (const std::string& name : golden::Names()) {
    texts.push_back(golden::ReadText(std::string(FERROVANE_GOLDEN_DIR) + "/" + name + ".design"));
  }
  texts.push_back(
      golden::ReadText(std::string(FERROVANE_GOLDEN_DIR) + "/../../docs/sample-weapon.design"));
  return texts;
}

DesignInputs Sample() {
  return ReadDesignFile(golden::ReadText(std::string(FERROVANE_GOLDEN_DIR) +
                                         "/../../docs/sample-weapon.design"))
      .inputs;
}

// A text of up to `longest` characters drawn from blanks, ASCII, line
// breaks and characters of two, three and four bytes in UTF-8.
std::string RandomText(std::mt19937_64& random, std::size_t longest) {
  static const std::vector<std::string> kPieces = {" ",  "a",  "Z", "7", ".",
                                                   "\n", "\r", "é", "€", "𝄞"};
  std::string text;
  // Counts characters, not bytes: a text of 12 pieces can take up to 48 bytes, since a piece has
  // one to four.
  const std::size_t length = std::uniform_int_distribution<std::size_t>(0, longest)(random);
  for (std::size_t i = 0; i < length; ++i) text += kPieces[random() % kPieces.size()];
  return text;
}

// Every control drawn at random, each left at its start value half the time.
DesignInputs RandomInputs(std::mt19937_64& random) {
  DesignInputs inputs;
  for (const ControlSpec& spec : kControls) {
    // Leaves many controls at their start values, so the codes have gaps between their records as
    // well as runs of them.
    if (random() % 2 == 0) continue;
    VisitField(spec, inputs,
               Overloaded{[&](std::string& text) { text = RandomText(random, 12); },
                          [&](bool& flag) { flag = random() % 2 == 0; },
                          [&](int& choice) {
                            // With three items this draws -1, 0, 1 or 2, so the value before the
                            // first index is tried as well.
                            choice = static_cast<int>(random() % (spec.items.size() + 1)) - 1;
                          }});
  }
  return inputs;
}

TEST(DesignCode, ReadsBackToTheInputsOfTheDesignFile) {
  for (const std::string& text : DesignTexts()) {
    const DesignFile file = ReadDesignFile(text);
    ASSERT_FALSE(file.error) << ErrorOf(file);
    const std::string code = DesignCode(file.inputs);
    const DesignFile read = ReadDesignCode(code);
    ASSERT_FALSE(read.error) << code << ": " << ErrorOf(read);
    EXPECT_EQ(read.inputs, file.inputs) << code;
    EXPECT_EQ(read.named.size(), kControlCount) << "a code names every control, as a saved file";
  }
}

TEST(DesignCode, RandomInputsReadBackAsTheirDesignFileDoes) {
  // The seed is fixed, so a failure comes back on the next run.
  std::mt19937_64 random(34);
  for (int i = 0; i < 2000; ++i) {
    const DesignInputs inputs = RandomInputs(random);
    // The inputs go through the file format first, because it changes some of them, such as line
    // breaks in a text. The code must agree with that result and not with the raw inputs.
    const DesignFile file = ReadDesignFile(WriteDesignFile(inputs));
    const std::string code = DesignCode(inputs);
    const DesignFile read = ReadDesignCode(code);
    ASSERT_FALSE(read.error) << code << ": " << ErrorOf(read);
    ASSERT_EQ(read.inputs, file.inputs) << code;
    // The inputs as read give the same code: a line break is already a
    // blank in the code.
    ASSERT_EQ(DesignCode(read.inputs), code);
  }
}

TEST(DesignCode, IsPlainTextAndDependsOnlyOnTheInputs) {
  const DesignInputs sample = Sample();
  const std::string code = DesignCode(sample);
  EXPECT_TRUE(code.starts_with("ferrovane:1.")) << code;
  // The prefix "ferrovane:1." is 12 characters long, so the search starts just behind it; its ':'
  // and '.' are outside the alphabet.
  EXPECT_EQ(code.find_first_not_of(kBase64Url, 12), std::string::npos) << code;
  EXPECT_LE(code.size(), 200u) << code;
  // The same design from a file that names its controls otherwise, or all.
  EXPECT_EQ(DesignCode(ReadDesignFile(WriteDesignFileWithHeader(sample)).inputs), code);
  DesignInputs other = sample;
  // One flag turned over must be enough to change the code.
  other.HUDLinkBox = !other.HUDLinkBox;
  EXPECT_NE(DesignCode(other), code);
}

TEST(DesignCode, TheStartValuesCarryNoRecords) {
  // Records are written only for controls that differ from their start values. This keeps one code
  // for each design, and it is why the reader refuses a record that holds a start value.
  EXPECT_EQ(DesignCodeRecords(DesignInputs{}), "");
  const DesignFile read = ReadDesignCode(DesignCode(DesignInputs{}));
  ASSERT_FALSE(read.error) << ErrorOf(read);
  EXPECT_EQ(read.inputs, DesignInputs{});
}

struct BadCode {
  std::string code;
  std::string error;
};

// The code of a design whose records are given as they are inflated.
std::string WithRecords(std::string records) {
  return DesignCodeOfRecords(records);
}

// A record begins with its control's index as a single byte.
std::string Byte(ControlId id) {
  return std::string(1, static_cast<char>(id));
}

TEST(DesignCode, RefusesBadCodesNamingTheFault) {
  const std::string good = DesignCode(Sample());
  std::string changed = good;
  // Picks 'B' where the character is already 'A', so the code is sure to change while staying
  // within the alphabet.
  changed[good.size() / 2] = changed[good.size() / 2] == 'A' ? 'B' : 'A';
  // Indexes must rise strictly, so a control given twice is out of order too. A choice is stored
  // plus one: byte 22 is choice 21, and byte 0 is -1. A text has its length first: "\x05Zap"
  // promises five bytes and has three. Lengths come in groups of seven bits, lowest first, so 80
  // 80 02 is 2 * 16384 = 32768, one over the limit. The "10" after "\x02" is a separate literal
  // because a hex escape would take in its digits.
  const std::vector<BadCode> cases = {
      {"ferrovane:", "empty: nothing follows 'ferrovane:'"},
      {"ferrovane:1.", "empty: no design follows the version"},
      {"ferrovane:1", "no version: expected 'ferrovane:1.' and the design"},
      {"ferrovane:x." + good.substr(12), "no version: expected 'ferrovane:1.' and the design"},
      {"ferrovane:2." + good.substr(12), "unknown version 2: this Ferrovane reads version 1"},
      {"ferrovane:10." + good.substr(12), "unknown version 10: this Ferrovane reads version 1"},
      {good.substr(0, 20) + "+" + good.substr(21),
       "not base64url: character 21 is not a letter, a digit, '-' or '_'"},
      {good + " ", "not base64url: character " + std::to_string(good.size() + 1) +
                       " is not a letter, a digit, '-' or '_'"},
      {good.substr(0, good.size() - 1), "truncated: it ends before the design does"},
      {changed, "altered: its checksum does not match"},
      {good + "AAAAAAAA", "altered: it goes on past the design's end"},
      {"./" + good, "not a design code: it does not start with 'ferrovane:'"},
      {DesignCodeOfRecords(std::string(kMaxDesignFileSize + 1, '\0')),
       "too large: it inflates past the 16 MiB a design file may be"},
      {DesignCodeOfCompressed("not zlib"), "damaged: its design does not inflate"},
      {WithRecords("\x7f"), "not a design: no control has the index 127"},
      {WithRecords(Byte(ControlId::HUDLinkBox) + Byte(ControlId::PaperBox)),
       "not a design: its controls are out of order"},
      {WithRecords(Byte(ControlId::PaperBox) + Byte(ControlId::PaperBox)),
       "not a design: its controls are out of order"},
      {WithRecords(Byte(ControlId::BeamTypeBox) + "\x16"),
       "not a design: bad choice 21 for BeamTypeBox"},
      {WithRecords(Byte(ControlId::BeamTypeBox) + std::string(1, '\0')),
       "not a design: BeamTypeBox holds its start value"},
      {WithRecords(Byte(ControlId::BeamTypeBox)), "not a design: it ends inside BeamTypeBox"},
      {WithRecords(Byte(ControlId::NameEdit) + "\x05Zap"), "not a design: it ends inside NameEdit"},
      {WithRecords(Byte(ControlId::NameEdit) + "\x03Z\nb"),
       "not a design: NameEdit holds a line break"},
      {WithRecords(Byte(ControlId::NameEdit) + "\x02\xC3("),
       "not a design: NameEdit is not UTF-8 text"},
      {WithRecords(Byte(ControlId::NameEdit) + "\x02Z" + std::string(1, '\0')),
       "not a design: NameEdit is not UTF-8 text"},
      {WithRecords(Byte(ControlId::TLEdit) + "\x02"
                                             "10"),
       "not a design: TLEdit holds its start value"},
      {WithRecords(Byte(ControlId::NameEdit) + "\x80\x80\x02" + std::string(32768, 'a')),
       "not a design: NameEdit is longer than the 32767 characters a text may hold"},
  };
  for (const BadCode& bad : cases) {
    const DesignFile read = ReadDesignCode(bad.code);
    // Only the start of the code is shown, as some cases are built from very long records.
    EXPECT_EQ(ErrorOf(read), bad.error) << bad.code.substr(0, 80);
    EXPECT_FALSE(read.error && read.error->line) << "a code has no lines";
    // Faults found late, after some records could have been read, must still leave the inputs at
    // their start values.
    EXPECT_EQ(read.inputs, DesignInputs{}) << "a refused code gives no part of a design";
    EXPECT_TRUE(read.named.empty());
  }
}

TEST(DesignCode, EveryCodeCutShortOrWithOneCharacterChangedIsRefused) {
  for (const std::string& text : DesignTexts()) {
    const std::string good = DesignCode(ReadDesignFile(text).inputs);
    // Length 12 leaves the bare prefix, which has a message of its own; every longer cut must be
    // reported as truncated, wherever it falls.
    for (std::size_t length = 12; length < good.size(); ++length) {
      EXPECT_EQ(ErrorOf(ReadDesignCode(good.substr(0, length))),
                length == 12 ? "empty: no design follows the version"
                             : "truncated: it ends before the design does")
          << good << " cut to " << length;
    }
    // Includes the last character, which in base64 may have bits that carry no data; a change in
    // those alone must be refused as well.
    for (std::size_t at = 12; at < good.size(); ++at) {
      for (const char digit : kBase64Url) {
        // Skips the character already there, since that would give the good code.
        if (digit == good[at]) continue;
        std::string changed = good;
        changed[at] = digit;
        EXPECT_TRUE(ReadDesignCode(changed).error) << changed;
      }
    }
  }
}

}  // namespace
}  // namespace ferrovane
