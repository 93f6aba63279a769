#include "formats/file_names.h"

#include <algorithm>

#include "formats/utf8.h"

namespace ferrovane {

namespace {

void AppendEscape(std::string& out, unsigned char byte) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
}

// Whether the UTF-8 character at `at` of `length` bytes is a control
// character: C0 and DEL in one byte, C1 (U+0080 to U+009F) in two.
bool IsControl(const unsigned char* at, std::size_t length) {
  if (length == 1) return at[0] < 0x20 || at[0] == 0x7f;
  return length == 2 && at[0] == 0xc2 && at[1] <= 0x9f;
}

}  // namespace

std::string DisplayFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  const auto* at = reinterpret_cast<const unsigned char*>(name.data());
  const unsigned char* const end = at + name.size();
  while (at < end) {
    const std::size_t length = Utf8CharacterLength(at, end);
    const std::size_t step = std::max<std::size_t>(length, 1);
    if (length == 0 || IsControl(at, length)) {
      for (std::size_t i = 0; i < step; ++i) AppendEscape(out, at[i]);
    } else {
      if (*at == '\\') out += '\\';
      out.append(reinterpret_cast<const char*>(at), length);
    }
    at += step;
  }
  return out;
}

}  // namespace ferrovane
