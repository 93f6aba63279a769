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

}  // namespace ferrovane
