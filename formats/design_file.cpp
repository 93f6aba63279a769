#include "formats/design_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "design/numeric.h"

namespace ferrovane {

namespace {

std::optional<bool> ParseFlag(std::string_view value) {
  if (value == "1" || value == "true") return true;
  if (value == "0" || value == "false") return false;
  return std::nullopt;
}

std::optional<int> ParseChoice(const ControlSpec& spec, std::string_view value) {
  std::int32_t index = 0;
  if (!TryParseInt(value, index) || value.empty() || value.front() == ' ') return std::nullopt;
  if (index < -1 || index >= static_cast<std::int32_t>(spec.items.size())) return std::nullopt;
  return index;
}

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

// Reads the value into the field of its control; false when the value is
// not one of that kind's.
bool ReadValue(std::string_view value, FieldValue& field) {
  return VisitMember(*field.spec, Overloaded{[&](TextMember) {
                                               field.text = value;
                                               return true;
                                             },
                                             [&](FlagMember) {
                                               const auto flag = ParseFlag(value);
                                               field.flag = flag.value_or(false);
                                               return flag.has_value();
                                             },
                                             [&](ChoiceMember) {
                                               const auto choice = ParseChoice(*field.spec, value);
                                               field.choice = choice.value_or(-1);
                                               return choice.has_value();
                                             }});
}

// Why ReadValue refused the value.
std::string BadValue(const ControlSpec& spec, std::string_view value) {
  const std::string name(spec.name);
  return VisitMember(spec, Overloaded{[](TextMember) { return std::string(); },
                                      [&](FlagMember) {
                                        return "bad flag value '" + std::string(value) + "' for " +
                                               name + " (expected 0, 1, false or true)";
                                      },
                                      [&](ChoiceMember) {
                                        return "bad choice '" + std::string(value) + "' for " +
                                               name + " (expected -1 to " +
                                               std::to_string(spec.items.size() - 1) + ")";
                                      }});
}

// Reads one "Name=value" line into field, `named` its control when already
// known; the error text when it cannot.
std::optional<std::string> ReadLine(std::string_view line, const ControlSpec* named,
                                    FieldValue& field) {
  std::size_t equals = 0;
  if (named != nullptr) {
    field.spec = named;
    equals = named->name.size();
  } else {
    equals = line.find('=');
    if (equals == std::string_view::npos) return "expected Name=value";
    field.spec = FindControl(line.substr(0, equals));
  }
  const std::string_view name = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  if (field.spec == nullptr) return "unknown field '" + std::string(name) + "'";
  if (ReadValue(value, field)) return std::nullopt;
  return BadValue(*field.spec, value);
}

}  // namespace

DesignFile ReadDesignFile(std::string_view content) {
  // The byte-order mark some editors put before UTF-8 text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  DesignFile file;
  file.fields.reserve(kControlCount);
  std::array<bool, kControlCount> seen{};
  std::size_t lineNumber = 0;
  std::size_t expected = 0;
  while (!content.empty()) {
    ++lineNumber;
    // The control after the last one read is tried first, as a file written
    // by WriteDesignFile names the controls in table order; the end of the
    // line is then looked for from its value on.
    const ControlSpec* named = nullptr;
    std::size_t valueAt = 0;
    if (expected < kControlCount && AssignsTo(content, kControls[expected].name)) {
      named = &kControls[expected];
      valueAt = named->name.size() + 1;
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
    FieldValue& field = file.fields.emplace_back();
    std::optional<std::string> problem = ReadLine(line, named, field);
    if (!problem && seen[static_cast<std::size_t>(field.spec->id)]) {
      problem = std::string(field.spec->name) + " is given twice";
    }
    if (problem) {
      file.fields.clear();
      file.error = "design file line " + std::to_string(lineNumber) + ": " + *problem;
      return file;
    }
    expected = static_cast<std::size_t>(field.spec->id) + 1;
    seen[expected - 1] = true;
  }
  return file;
}

void ApplyField(const FieldValue& field, DesignInputs& inputs) {
  VisitField(*field.spec, inputs,
             Overloaded{[&](std::string& text) { text = field.text; },
                        [&](bool& flag) { flag = field.flag; },
                        [&](int& choice) { choice = field.choice; }});
}

DesignInputs ApplyFields(const std::vector<FieldValue>& fields, DesignInputs inputs) {
  for (const FieldValue& field : fields) ApplyField(field, inputs);
  return inputs;
}

std::string WriteDesignFileWithHeader(const DesignInputs& inputs) {
  std::string out = "# " + inputs.NameEdit;
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  out += '\n';
  return out + WriteDesignFile(inputs);
}

std::string WriteDesignFile(const DesignInputs& inputs) {
  std::string out;
  for (const ControlSpec& spec : kControls) {
    out += spec.name;
    out += '=';
    out += ValueText(spec, inputs);
    out += '\n';
  }
  return out;
}

}  // namespace ferrovane
