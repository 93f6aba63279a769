#pragma once

// UTF-8 as the design files and the exports take it: the strict form (no
// overlong sequence, no surrogate, nothing past U+10FFFF).

#include <cstddef>
#include <string_view>

namespace ferrovane {

// The length of the UTF-8 sequence of one character at `at` (NUL included),
// or 0 when the bytes there are not one.
std::size_t Utf8CharacterLength(const unsigned char* at, const unsigned char* end);

// Where the text stops being UTF-8, or npos when it is UTF-8 throughout; with
// `nulIsText` false a NUL byte stops it too.
std::size_t FirstNonUtf8(std::string_view text, bool nulIsText);

// The UTF-8 text's length as the window's edits count it: UTF-16 code units.
inline std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

}  // namespace ferrovane
