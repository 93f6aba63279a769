#include "formats/json_writer.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "formats/utf8.h"

namespace ferrovane {

namespace {

// The escape of a byte that JSON does not take as it is, or nothing.
std::string_view Escape(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return {};
  }
}

void AppendEscaped(std::string& out, std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    if (const std::string_view escape = Escape(c); !escape.empty()) {
      out += escape;
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

}  // namespace

void JsonWriter::NewLine(int level) {
  out_ += '\n';
  out_.append(static_cast<std::size_t>(2 * (depth_ + level)), ' ');
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (level_ == 0) return;
  if (!empty_[static_cast<std::size_t>(level_)]) out_ += ',';
  empty_[static_cast<std::size_t>(level_)] = false;
  if (indented_) NewLine(level_);
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  out_ += bracket;
  ++level_;
  empty_[static_cast<std::size_t>(level_)] = true;
}

void JsonWriter::Close(char bracket) {
  const bool empty = empty_[static_cast<std::size_t>(level_)];
  --level_;
  if (indented_ && !empty) NewLine(level_);
  out_ += bracket;
}

void JsonWriter::Key(std::string_view key) {
  String(key);
  out_ += indented_ ? ": " : ":";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  if (FirstNonUtf8(text, true) != std::string_view::npos) {
    // Text that is not UTF-8: the library's own replacement of the bad bytes.
    out_ += nlohmann::ordered_json(std::string(text))
                .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return;
  }
  out_ += '"';
  AppendEscaped(out_, text);
  out_ += '"';
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, static_cast<std::size_t>(end - digits));
}

void JsonWriter::Double(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    out_ += "null";
    return;
  }
  char digits[64];
  const char* const end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, static_cast<std::size_t>(end - digits));
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

}  // namespace ferrovane
