#include "formats/design_file.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "design/numeric.h"
#include "formats/utf8.h"

namespace ferrovane {

namespace {

// Eight bytes from `at` as one word.
std::uint64_t Word(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Four bytes from `at` as one word.
std::uint32_t Word32(const char* at) {
  std::uint32_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The number of the line holding the byte at `offset`.
std::size_t LineOf(std::string_view content, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(content.begin(), content.begin() + offset, '\n'));
}

// The text's length as the window's edits count it: UTF-16 code units.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

constexpr bool EveryNameHoldsAWord32() {
  for (const ControlSpec& spec : kControls) {
    if (spec.name.size() < sizeof(std::uint32_t)) return false;
  }
  return true;
}
static_assert(EveryNameHoldsAWord32(), "AssignsTo compares at least one four-byte word");

// Whether the text starts with an assignment to `name`: the name, then '='.
// The names are short, so the bytes are compared a word at a time (the last
// word overlapping the one before) in place of a call.
bool AssignsTo(std::string_view text, std::string_view name) {
  const std::size_t size = name.size();
  if (text.size() <= size || text[size] != '=') return false;
  if (size < sizeof(std::uint64_t)) {
    const std::size_t last = size - sizeof(std::uint32_t);
    return Word32(text.data()) == Word32(name.data()) &&
           Word32(text.data() + last) == Word32(name.data() + last);
  }
  for (std::size_t i = 0; i + sizeof(std::uint64_t) < size; i += sizeof(std::uint64_t)) {
    if (Word(text.data() + i) != Word(name.data() + i)) return false;
  }
  const std::size_t last = size - sizeof(std::uint64_t);
  return Word(text.data() + last) == Word(name.data() + last);
}

std::optional<bool> ParseFlag(std::string_view value) {
  if (value.size() == 1 && (value[0] == '0' || value[0] == '1')) return value[0] == '1';
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A choice's index as written: a digit or two and "-1" read at once, any
// other form as a whole number.
std::optional<int> ParseIndex(std::string_view value) {
  if (value.size() == 1 && IsDigit(value[0])) return value[0] - '0';
  if (value.size() == 2 && IsDigit(value[0]) && IsDigit(value[1])) {
    return (value[0] - '0') * 10 + (value[1] - '0');
  }
  if (value == "-1") return -1;
  std::int32_t index = 0;
  if (!TryParseInt(value, index) || value.empty() || value.front() == ' ') return std::nullopt;
  return index;
}

std::optional<int> ParseChoice(const ControlSpec& spec, std::string_view value) {
  const std::optional<int> index = ParseIndex(value);
  if (!index || *index < -1 || *index >= static_cast<int>(spec.items.size())) return std::nullopt;
  return index;
}

// Sets the text from a file's value: a carriage return inside it reads as a
// blank (the line's own ending is already cut off).
void SetText(std::string& text, std::string_view value) {
  text.assign(value);
  std::replace(text.begin(), text.end(), '\r', ' ');
}

// Why the value is not one of the control's, or nothing when it is one and
// is now in `inputs`.
std::optional<std::string> ReadValue(const ControlSpec& spec, std::string_view value,
                                     DesignInputs& inputs) {
  const auto name = [&spec] { return std::string(spec.name); };
  switch (spec.kind) {
    case ControlKind::Text:
      if (value.size() > kMaxTextLength && Utf16Length(value) > kMaxTextLength) {
        return name() + " is longer than the " + std::to_string(kMaxTextLength) +
               " characters a text may hold";
      }
      SetText(inputs.*spec.text, value);
      return std::nullopt;
    case ControlKind::Flag:
      if (const std::optional<bool> flag = ParseFlag(value)) {
        inputs.*spec.flag = *flag;
        return std::nullopt;
      }
      return "bad flag value '" + std::string(value) + "' for " + name() +
             " (expected 0, 1, false or true)";
    case ControlKind::Choice:
      if (const std::optional<int> choice = ParseChoice(spec, value)) {
        inputs.*spec.choice = *choice;
        return std::nullopt;
      }
      return "bad choice '" + std::string(value) + "' for " + name() + " (expected -1 to " +
             std::to_string(spec.items.size() - 1) + ")";
  }
  return std::nullopt;
}

// The control of a "Name=value" line whose control is not the one expected,
// and where its value starts; the error text when there is none.
std::optional<std::string> FindNamed(std::string_view line, const ControlSpec*& spec,
                                     std::size_t& valueAt) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "expected Name=value";
  spec = FindControl(line.substr(0, equals));
  if (spec == nullptr) return "unknown field '" + std::string(line.substr(0, equals)) + "'";
  valueAt = equals + 1;
  return std::nullopt;
}

DesignFile Refused(std::size_t line, const std::string& problem) {
  DesignFile file;
  file.error = LoadError{"design file line " + std::to_string(line) + ": " + problem, line};
  return file;
}

// Reads the lines of `content` into `file`; the first bad line refuses it.
void ReadLines(std::string_view content, DesignFile& file) {
  std::bitset<kControlCount> seen;
  std::size_t lineNumber = 0;
  std::size_t expected = 0;
  while (!content.empty()) {
    ++lineNumber;
    // The control after the last one read is tried first, as a file written
    // by WriteDesignFile names the controls in table order; the end of the
    // line is then looked for from its value on.
    const ControlSpec* spec = nullptr;
    std::size_t valueAt = 0;
    if (expected < kControlCount && AssignsTo(content, kControls[expected].name)) {
      spec = &kControls[expected];
      valueAt = spec->name.size() + 1;
    }
    const char* const last = content.data() + content.size();
    const char* const end = std::find(content.data() + valueAt, last, '\n');
    std::string_view line(content.data(), static_cast<std::size_t>(end - content.data()));
    content = end == last ? std::string_view{}
                          : std::string_view(end + 1, static_cast<std::size_t>(last - end - 1));
    // The line ending, \n or \r\n; a text never ends in a carriage return, so
    // that every text read writes back the same.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::optional<std::string> problem;
    if (spec == nullptr) problem = FindNamed(line, spec, valueAt);
    if (!problem && seen[static_cast<std::size_t>(spec->id)]) {
      problem = std::string(spec->name) + " is given twice";
    }
    if (!problem) problem = ReadValue(*spec, line.substr(valueAt), file.inputs);
    if (problem) {
      file = Refused(lineNumber, *problem);
      return;
    }
    expected = static_cast<std::size_t>(spec->id) + 1;
    seen[expected - 1] = true;
    file.named.Add(spec->id);
  }
}

}  // namespace

DesignFile ReadDesignFile(std::string_view content) {
  // The byte-order mark some editors put before UTF-8 text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  DesignFile file;
  const std::size_t nonText = FirstNonUtf8(content, false);
  if (nonText == std::string_view::npos) {
    ReadLines(content, file);
    return file;
  }
  // The lines before the first one that is not text are read first, so that
  // the first bad line is the one reported.
  const std::size_t lineStart = content.rfind('\n', nonText) + 1;
  ReadLines(content.substr(0, lineStart), file);
  if (file.error) return file;
  return Refused(LineOf(content, nonText),
                 content[nonText] == '\0' ? "a NUL byte, not text" : "not UTF-8 text");
}

void ApplyField(const FieldValue& field, DesignInputs& inputs) {
  VisitField(*field.spec, inputs,
             Overloaded{[&](std::string& text) { text = field.text; },
                        [&](bool& flag) { flag = field.flag; },
                        [&](int& choice) { choice = field.choice; }});
}

namespace {

// Appends the text with each line break written as a blank.
void AppendOnOneLine(std::string& out, std::string_view text) {
  const std::size_t from = out.size();
  out += text;
  std::replace_if(
      out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
      [](char c) { return c == '\n' || c == '\r'; }, ' ');
}

}  // namespace

std::string WriteDesignFileWithHeader(const DesignInputs& inputs) {
  std::string out = "# ";
  AppendOnOneLine(out, inputs.NameEdit);
  out += '\n';
  return out + WriteDesignFile(inputs);
}

std::string WriteDesignFile(const DesignInputs& inputs) {
  std::string out;
  for (const ControlSpec& spec : kControls) {
    out += spec.name;
    out += '=';
    AppendOnOneLine(out, ValueText(spec, inputs));
    out += '\n';
  }
  return out;
}

}  // namespace ferrovane
