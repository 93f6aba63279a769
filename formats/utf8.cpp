/*
 * Checks text for strict UTF-8 in two stages. FirstNonUtf8 first asks whether the whole text is
 * plain ASCII, without a position; only a text that fails is walked from its start, eight ASCII
 * bytes or one character at a time, to find the offset.
 */
#include "formats/utf8.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace ferrovane {

namespace {

constexpr std::uint64_t EveryByte(std::uint8_t byte) {
  return 0x0101010101010101ULL * byte;
}

// Whether all eight bytes at `at` are ASCII, and none is NUL unless allowed.
bool PlainAscii(const unsigned char* at, bool nulIsText) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  // A zero byte minus 1 borrows and sets its top bit; ~word drops the bytes that had it set
  // already. The borrow can also mark a 0x01 above a zero byte, but that word is refused anyway.
  const std::uint64_t zeroBytes = nulIsText ? 0 : (word - EveryByte(1)) & ~word;
  return ((word | zeroBytes) & EveryByte(0x80)) == 0;
}

}  // namespace

std::size_t Utf8CharacterLength(const unsigned char* at, const unsigned char* end) {
  const unsigned char lead = at[0];
  if (lead < 0x80) return 1;
  // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 would begin an overlong one, and 0xF5
  // and up lies past U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (static_cast<std::size_t>(end - at) < length) return 0;
  // The second byte's range carries the rest of the strict form: E0 80 and F0 80 would be
  // overlong, ED A0 a surrogate, F4 90 past U+10FFFF.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (at[1] < low || at[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

namespace {

// The same for a text of sixteen bytes or more, sixteen at a time, the last
// sixteen ending with the text.
bool AllPlainAsciiChunks(std::string_view text, bool nulIsText) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  const __m128i zero = _mm_setzero_si128();
  __m128i high = zero;
  __m128i nul = zero;
  const auto add = [&](const char* at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    high = _mm_or_si128(high, chunk);
    nul = _mm_or_si128(nul, _mm_cmpeq_epi8(chunk, zero));
  };
  for (std::size_t i = 0; i + 16 <= size; i += 16) add(data + i);
  // May overlap the loop: of 20 bytes it took 0 to 15 and this takes 4 to 19. With fewer than 16
  // bytes it would read before the text.
  add(data + size - 16);
  return (_mm_movemask_epi8(high) | (nulIsText ? 0 : _mm_movemask_epi8(nul))) == 0;
}

// Whether every byte is ASCII, and none NUL unless allowed: one pass of
// whole words without a branch on the bytes.
bool AllPlainAscii(std::string_view text, bool nulIsText) {
  if (text.size() >= 16) return AllPlainAsciiChunks(text, nulIsText);
  const char* const data = text.data();
  const std::size_t words = text.size() / 8;
  std::uint64_t high = 0;
  std::uint64_t zero = 0;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + 8 * i, sizeof word);
    high |= word;
    zero |= (word - EveryByte(1)) & ~word;
  }
  for (std::size_t i = 8 * words; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    high |= byte;
    if (byte == 0) zero |= 0x80;
  }
  return ((high | (nulIsText ? 0 : zero)) & EveryByte(0x80)) == 0;
}

}  // namespace

std::size_t FirstNonUtf8(std::string_view text, bool nulIsText) {
  if (AllPlainAscii(text, nulIsText)) return std::string_view::npos;
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const auto* at = begin;
  while (at < end) {
    if (end - at >= 8 && PlainAscii(at, nulIsText)) {
      at += 8;
      continue;
    }
    const std::size_t length = *at == 0 && !nulIsText ? 0 : Utf8CharacterLength(at, end);
    // The offset is where the character starts, not its bad byte: "ab" and then E2 82 at the end
    // gives 2.
    if (length == 0) return static_cast<std::size_t>(at - begin);
    at += length;
  }
  return std::string_view::npos;
}

}  // namespace ferrovane
