#include "formats/json_writer.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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

constexpr std::uint64_t EveryByte(std::uint8_t byte) {
  return 0x0101010101010101ULL * byte;
}

// The high bit of each byte of the word that JSON does not take as it is
// (below 0x20, '"', '\\') or that starts or continues a UTF-8 sequence.
std::uint64_t SpecialBytes(std::uint64_t word) {
  const auto zeroIn = [](std::uint64_t w) { return (w - EveryByte(1)) & ~w; };
  const std::uint64_t control = (word - EveryByte(0x20)) & ~word;
  return (control | zeroIn(word ^ EveryByte('"')) | zeroIn(word ^ EveryByte('\\')) | word) &
         EveryByte(0x80);
}

std::uint64_t Load(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

bool IsPlain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// The length of the text's start that needs no escape and is ASCII, found a
// word at a time: the first byte flagged in a word is the first such byte
// (a borrow only ever flags bytes above it). The last word of a text of 8
// bytes or more is the one ending with it, its bytes already looked at
// left out.
std::size_t PlainPrefix(std::string_view text) {
  const std::size_t size = text.size();
  if (size < 8) {
    std::size_t i = 0;
    while (i < size && IsPlain(text[i])) ++i;
    return i;
  }
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    if (const std::uint64_t special = SpecialBytes(Load(text.data() + i)); special != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(special)) / 8;
    }
  }
  if (i == size) return size;
  const std::size_t seen = 8 - (size - i);
  const std::uint64_t special = SpecialBytes(Load(text.data() + size - 8)) >> (8 * seen);
  return special == 0 ? size : i + static_cast<std::size_t>(std::countr_zero(special)) / 8;
}

// Copies 4 to 8 bytes as two words that overlap in the middle; gives the
// words, for a caller that looks at the bytes too.
struct CopiedWords {
  std::uint32_t first;
  std::uint32_t last;
};
[[gnu::always_inline]] inline CopiedWords CopyFourToEight(char* out, const char* from,
                                                          std::size_t size) {
  CopiedWords words{0, 0};
  std::memcpy(&words.first, from, 4);
  std::memcpy(&words.last, from + size - 4, 4);
  std::memcpy(out, &words.first, 4);
  std::memcpy(out + size - 4, &words.last, 4);
  return words;
}

// Copies `size` bytes with loads and stores that stay within both ends: two
// overlapping moves of the widest size that fits, in place of a call for the
// short keys, numbers and texts a statblock is made of.
[[gnu::always_inline]] inline void Copy(char* out, const char* from, std::size_t size) {
  if (size > 32) {
    std::memcpy(out, from, size);
  } else if (size >= 16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size - 16), last);
  } else if (size >= 8) {
    const std::uint64_t first = Load(from);
    const std::uint64_t last = Load(from + size - 8);
    std::memcpy(out, &first, 8);
    std::memcpy(out + size - 8, &last, 8);
  } else if (size >= 4) {
    CopyFourToEight(out, from, size);
  } else if (size > 0) {
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  }
}

void Store(char* at, std::uint64_t word) {
  std::memcpy(at, &word, sizeof word);
}

// CopyPlain of a text shorter than sixteen bytes: one that needs no escape
// looked at and copied as two overlapping words (or halves of one).
std::size_t CopyShortPlain(char* out, std::string_view text) {
  const std::size_t size = text.size();
  const char* const from = text.data();
  if (size >= 8) {
    const std::uint64_t first = Load(from);
    const std::uint64_t last = Load(from + size - 8);
    if ((SpecialBytes(first) | SpecialBytes(last)) == 0) {
      Store(out, first);
      Store(out + size - 8, last);
      return size;
    }
  } else if (size >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + size - 4, 4);
    const std::uint64_t both = first | std::uint64_t{last} << 32;
    if (SpecialBytes(both) == 0) {
      Store(out, both);
      std::memcpy(out + size - 4, &last, 4);
      return size;
    }
  }
  const std::size_t plain = PlainPrefix(text);
  Copy(out, from, plain);
  return plain;
}

// One bit for each of the sixteen bytes that JSON does not take as it is or
// that is past ASCII: a signed compare below 0x20 catches both.
unsigned SpecialBytes16(__m128i chunk) {
  const __m128i control = _mm_cmplt_epi8(chunk, _mm_set1_epi8(0x20));
  const __m128i quote = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash))));
}

// Copies the text's start that needs no escape and is ASCII to `out`, which
// has room for the whole text: its length. Sixteen bytes are looked at and
// copied at a time, the last sixteen ending with the text; bytes past the
// length may be written too, inside the text's room.
std::size_t CopyPlain(char* out, std::string_view text) {
  const std::size_t size = text.size();
  if (size < 16) return CopyShortPlain(out, text);
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), chunk);
    if (const unsigned special = SpecialBytes16(chunk); special != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(special));
    }
  }
  if (i == size) return size;
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + size - 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size - 16), last);
  const unsigned special = SpecialBytes16(last) >> (16 - (size - i));
  return special == 0 ? size : i + static_cast<std::size_t>(std::countr_zero(special));
}

// Copies the text to `out`, which has room for the whole text, when it
// needs no escape and is ASCII: whether it did. A text that does not is
// copied in part. No call is made, so that no register need be saved.
[[gnu::always_inline]] inline bool CopiedPlain(char* out, std::string_view text) {
  const std::size_t size = text.size();
  const char* const from = text.data();
  if (size >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), chunk);
      if (SpecialBytes16(chunk) != 0) return false;
    }
    if (i == size) return true;
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size - 16), last);
    return SpecialBytes16(last) == 0;
  }
  // Shorter texts are looked at in one chunk made of overlapping parts of
  // them, the bytes past them left out of the compare.
  if (size >= 8) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + size - 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size - 8), last);
    return SpecialBytes16(_mm_unpacklo_epi64(first, last)) == 0;
  }
  if (size >= 4) {
    const CopiedWords words = CopyFourToEight(out, from, size);
    const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(words.first)),
                                            _mm_cvtsi32_si128(static_cast<int>(words.last)));
    return (SpecialBytes16(both) & 0xFF) == 0;
  }
  if (size == 0) return true;
  const auto a = static_cast<unsigned char>(from[0]);
  const auto b = static_cast<unsigned char>(from[size / 2]);
  const auto c = static_cast<unsigned char>(from[size - 1]);
  out[0] = static_cast<char>(a);
  out[size / 2] = static_cast<char>(b);
  out[size - 1] = static_cast<char>(c);
  return (SpecialBytes16(_mm_cvtsi32_si128(a | b << 8 | c << 16)) & 0x7) == 0;
}

// Writes the text escaped at `out`, which has room for six bytes a byte of
// it: past the last byte written, or null when the text is not UTF-8
// (looked at once, at its first byte past ASCII). `text` is the end of
// `whole` that is still to be written, starting with a byte that needs an
// escape or is past ASCII.
[[gnu::noinline]] char* Escaped(char* out, std::string_view text, std::string_view whole) {
  constexpr std::string_view kHex = "0123456789abcdef";
  bool utf8 = false;
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (c >= 0x80) {
      if (!utf8 && FirstNonUtf8(whole, true) != std::string_view::npos) return nullptr;
      utf8 = true;
      *out++ = static_cast<char>(c);
    } else if (const std::string_view escape = Escape(c); !escape.empty()) {
      std::memcpy(out, escape.data(), escape.size());
      out += escape.size();
    } else {
      const char unicode[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      std::memcpy(out, unicode, sizeof unicode);
      out += sizeof unicode;
    }
    const std::size_t plain = CopyPlain(out, text);
    out += plain;
    text.remove_prefix(plain);
  }
  return out;
}

// Blanks enough for the deepest indent written.
constexpr std::string_view kBlanks =
    "                                                                ";

// Text that is not UTF-8 as the library writes it, the bad bytes replaced.
std::string Replaced(std::string_view text) {
  return nlohmann::ordered_json(std::string(text))
      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A double's shortest digits that read back as the same value, laid out as
// the JSON library lays out its numbers: a plain decimal where the point
// falls within 15 digits of the first (a whole number keeps its ".0"), past
// that a mantissa and an exponent of at least two digits ("1e+21", "1e-07").
char* DoubleAt(char* out, double value) {
  if (std::signbit(value)) {
    *out++ = '-';
    value = -value;
  }
  if (value == 0) {
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  char scientific[32];
  const char* const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                        std::chars_format::scientific)
                              .ptr;
  const char* const e = std::find(static_cast<const char*>(scientific), end, 'e');
  char digits[20];
  int count = 0;
  for (const char* at = scientific; at != e; ++at)
    if (*at != '.') digits[count++] = *at;
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  const int point = exponent + 1;  // digits before the decimal point
  constexpr int kMinPoint = -4;
  constexpr int kMaxPoint = 15;
  if (count <= point && point <= kMaxPoint) {
    out = std::copy(digits, digits + count, out);
    out = std::fill_n(out, point - count, '0');
    std::memcpy(out, ".0", 2);
    return out + 2;
  }
  if (0 < point && point <= kMaxPoint) {
    out = std::copy(digits, digits + point, out);
    *out++ = '.';
    return std::copy(digits + point, digits + count, out);
  }
  if (kMinPoint < point && point <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -point, '0');
    return std::copy(digits, digits + count, out);
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    out = std::copy(digits + 1, digits + count, out);
  }
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) *out++ = '0';
  return std::to_chars(out, out + 4, magnitude).ptr;
}

}  // namespace

void JsonWriter::Grow(std::size_t size) {
  // Steps of what is being written, not of all `out_` holds: a statblock
  // appended to a long buffer of others fills no more than its own room.
  const std::size_t end = TextEnd();
  const std::size_t written = end - begin_;
  out_.resize(end + std::max({written, size, std::size_t{1} << 13}));
  at_ = out_.data() + end;
  limit_ = out_.data() + out_.size();
}

void JsonWriter::Put(std::string_view text) {
  Copy(Room(text.size()), text.data(), text.size());
  at_ += text.size();
}

void JsonWriter::NewLine() {
  // Within one copy of a line start from its new line, or 16 blanks at a
  // time in room made for them.
  char* const out = Room(1 + std::max(blanks_ + 16, std::size_t{32}));
  if (!deep_) {
    std::memcpy(out, kLineStart.data() + 1, 32);
  } else {
    out[0] = '\n';
    for (std::size_t done = 0; done < blanks_; done += 16)
      std::memcpy(out + 1 + done, kBlanks.data(), 16);
  }
  at_ = out + 1 + blanks_;
}

char* JsonWriter::SeparateSlowly(std::size_t more) {
  Room(2 + blanks_ + 32 + more);
  if (!deep_) return QuickSeparate();
  char* out = at_;
  if (!first_) *out++ = ',';
  first_ = false;
  *out++ = '\n';
  for (std::size_t done = 0; done < blanks_; done += 16)
    std::memcpy(out + done, kBlanks.data(), 16);
  return out + blanks_;
}

char* JsonWriter::MemberAtSlowly(const JsonKey& key, std::size_t more) {
  return KeyAt(SeparateSlowly(JsonKey::kSlot + more), key);
}

char* JsonWriter::MemberAt(std::string_view key, std::size_t more) {
  char* out = Separate(key.size() + 4 + more);
  *out++ = '"';
  Copy(out, key.data(), key.size());
  out += key.size();
  *out++ = '"';
  *out++ = ':';
  if (indented_) *out++ = ' ';
  return out;
}

bool JsonWriter::StringAt(char* at, std::string_view text) {
  *at = '"';
  if (!CopiedPlain(at + 1, text)) {
    EscapedStringAt(at, text);
    return false;
  }
  at[1 + text.size()] = '"';
  at_ = at + 2 + text.size();
  return true;
}

void JsonWriter::EscapedStringAt(char* at, std::string_view text) {
  const std::size_t plain = CopyPlain(at + 1, text);
  if (char* const end = Escaped(at + 1 + plain, text.substr(plain), text); end != nullptr) {
    *end = '"';
    at_ = end + 1;
    return;
  }
  at_ = at;
  Put(Replaced(text));
}

void JsonWriter::VerbatimAt(char* at, std::string_view text) {
  *at = '"';
  Copy(at + 1, text.data(), text.size());
  at[1 + text.size()] = '"';
  at_ = at + 2 + text.size();
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (level_ == 0) return;
  at_ = Separate(0);
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  Put(bracket);
  ++level_;
  blanks_ += 2;
  Indent();
  first_ = true;
}

void JsonWriter::Close(char bracket) {
  const bool empty = first_;
  --level_;
  blanks_ -= 2;
  Indent();
  first_ = false;
  if (indented_ && !empty) NewLine();
  Put(bracket);
}

void JsonWriter::Key(std::string_view key) {
  if (afterKey_ || level_ == 0 || PlainPrefix(key) != key.size()) {
    String(key);
    Put(indented_ ? std::string_view(": ") : std::string_view(":"));
  } else {
    at_ = MemberAt(key, 0);
  }
  afterKey_ = true;
}

bool JsonWriter::String(std::string_view text) {
  const std::size_t room = 6 * text.size() + 2;
  if (!afterKey_ && level_ > 0 && Quick(room)) return StringAt(QuickSeparate(), text);
  BeforeValue();
  return StringAt(Room(room), text);
}

void JsonWriter::String(Verbatim text) {
  BeforeValue();
  VerbatimAt(Room(text.text.size() + 2), text.text);
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  char* const begin = Room(24);
  at_ = IntAt(begin, value);
}

void JsonWriter::Double(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    Put("null");
    return;
  }
  char* const begin = Room(64);
  at_ = DoubleAt(begin, value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  Put(value ? "true" : "false");
}

void JsonWriter::Null() {
  BeforeValue();
  Put("null");
}

}  // namespace ferrovane
