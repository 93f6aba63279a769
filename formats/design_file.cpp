#include "formats/design_file.h"

#include <algorithm>
#include <array>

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

// Reads one "Name=value" line into field; the error text when it cannot.
std::optional<std::string> ReadLine(std::string_view line, FieldValue& field) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "expected Name=value";
  const std::string_view name = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  field.spec = FindControl(name);
  if (field.spec == nullptr) return "unknown field '" + std::string(name) + "'";
  using Problem = std::optional<std::string>;
  return VisitMember(*field.spec,
                     Overloaded{[&](TextMember) -> Problem {
                                  field.text = value;
                                  return std::nullopt;
                                },
                                [&](FlagMember) -> Problem {
                                  if (const auto flag = ParseFlag(value)) {
                                    field.flag = *flag;
                                    return std::nullopt;
                                  }
                                  return "bad flag value '" + std::string(value) + "' for " +
                                         std::string(name) + " (expected 0, 1, false or true)";
                                },
                                [&](ChoiceMember) -> Problem {
                                  if (const auto choice = ParseChoice(*field.spec, value)) {
                                    field.choice = *choice;
                                    return std::nullopt;
                                  }
                                  return "bad choice '" + std::string(value) + "' for " +
                                         std::string(name) + " (expected -1 to " +
                                         std::to_string(field.spec->items.size() - 1) + ")";
                                }});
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
  while (!content.empty()) {
    ++lineNumber;
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    // The line ending, \n or \r\n; a text never ends in a carriage return, so
    // that every text read writes back the same.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    FieldValue field;
    std::optional<std::string> problem = ReadLine(line, field);
    if (!problem && seen[static_cast<std::size_t>(field.spec->id)]) {
      problem = std::string(field.spec->name) + " is given twice";
    }
    if (problem) {
      file.fields.clear();
      file.error = "design file line " + std::to_string(lineNumber) + ": " + *problem;
      return file;
    }
    seen[static_cast<std::size_t>(field.spec->id)] = true;
    file.fields.push_back(std::move(field));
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
