#include "formats/design_file.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

constexpr bool EveryNameHoldsAWord32() {
  for (const ControlSpec& spec : kControls) {
    if (spec.name().size() < sizeof(std::uint32_t)) return false;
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
  const auto name = [&spec] { return std::string(spec.name()); };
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

// Reads the line at `at` when it is one of the control at index I as
// WriteDesignFile writes it, "Name=value\n" with the value in its plainest
// form (a flag 0 or 1, a choice of one or two digits or -1, a text without
// a carriage return): the length of the line with its end, or 0 when it is
// any other line, which ReadLines then reads in full. A byte at a time:
// ReadPlainLine's way where fewer bytes are left than it loads at once.
template <std::size_t I>
[[gnu::noinline]] std::size_t ReadPlainLineByBytes(const char* at, const char* last,
                                                   DesignInputs& inputs) {
  constexpr const ControlSpec& spec = kControls[I];
  constexpr std::size_t name = spec.name().size();
  const auto left = static_cast<std::size_t>(last - at);
  if (left < name + 2 || std::memcmp(at, spec.name().data(), name) != 0 || at[name] != '=')
    return 0;
  const char* const value = at + name + 1;
  if constexpr (spec.kind == ControlKind::Flag) {
    if (value[0] != '0' && value[0] != '1') return 0;
    if (left < name + 3 || value[1] != '\n') return 0;
    inputs.*spec.flag = value[0] == '1';
    return name + 3;
  } else if constexpr (spec.kind == ControlKind::Choice) {
    constexpr int items = static_cast<int>(spec.items.size());
    if (left >= name + 3 && IsDigit(value[0]) && value[1] == '\n') {
      if (value[0] - '0' >= items) return 0;
      inputs.*spec.choice = value[0] - '0';
      return name + 3;
    }
    if (left < name + 4 || value[2] != '\n') return 0;
    if (value[0] == '-' && value[1] == '1') {
      inputs.*spec.choice = -1;
      return name + 4;
    }
    if (!IsDigit(value[0]) || !IsDigit(value[1]) || value[0] == '0') return 0;
    const int index = (value[0] - '0') * 10 + (value[1] - '0');
    if (index >= items) return 0;
    inputs.*spec.choice = index;
    return name + 4;
  } else {
    // Values are short: a plain scan for the line's end, in place of calls,
    // gathering the high bits of the bytes on the way.
    const std::size_t size = std::min(left - name - 1, kMaxTextLength + 1);
    std::size_t length = 0;
    unsigned char high = 0;
    for (; length < size; ++length) {
      const char c = value[length];
      if (c == '\n' || c == '\r' || c == '\0') break;
      high |= static_cast<unsigned char>(c);
    }
    if (length == size || value[length] != '\n') return 0;
    const std::string_view text(value, length);
    if ((high & 0x80) != 0 && FirstNonUtf8(text, false) != std::string_view::npos) return 0;
    (inputs.*spec.text).assign(text);
    return name + 2 + length;
  }
}

__m128i Load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The bytes of the plain lines of the controls from index First to End,
// one after the other, that are the same whatever their values: each name
// and '=', and for a flag or a choice the line's end after its one digit (a
// flag's digit, '0' or '1', with its lowest bit left out). Compared sixteen
// bytes at a time where `mask` is set, the last chunk ending with the last
// byte of the shape.
constexpr std::size_t ShapeSize(std::size_t first, std::size_t end) {
  std::size_t size = 0;
  for (std::size_t i = first; i < end; ++i) {
    size += kControls[i].name().size() + (kControls[i].kind == ControlKind::Text ? 1 : 3);
  }
  return size;
}

template <std::size_t Size>
struct Shape {
  static constexpr std::size_t kChunks = Size <= 16 ? 1 : (Size + 15) / 16;
  // The bytes there must be to load every chunk.
  static constexpr std::size_t kLoaded = std::max<std::size_t>(Size, 16);
  // Where chunk k is loaded from.
  static constexpr std::size_t ChunkAt(std::size_t k) { return std::min(16 * k, kLoaded - 16); }

  alignas(16) std::array<std::uint8_t, 16 * kChunks> bytes{};
  alignas(16) std::array<std::uint8_t, 16 * kChunks> mask{};
};

template <std::size_t First, std::size_t End>
constexpr auto MakeShape() {
  using LinesShape = Shape<ShapeSize(First, End)>;
  std::array<std::uint8_t, LinesShape::kLoaded> bytes{};
  std::array<std::uint8_t, LinesShape::kLoaded> mask{};
  std::size_t at = 0;
  const auto put = [&](char byte, std::uint8_t bits) {
    bytes[at] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(byte) & bits);
    mask[at++] = bits;
  };
  for (std::size_t i = First; i < End; ++i) {
    const ControlSpec& spec = kControls[i];
    for (const char c : spec.name()) put(c, 0xFF);
    put('=', 0xFF);
    if (spec.kind == ControlKind::Flag) put('0', 0xFE);
    if (spec.kind == ControlKind::Choice) put('0', 0x00);
    if (spec.kind != ControlKind::Text) put('\n', 0xFF);
  }
  LinesShape shape;
  for (std::size_t k = 0; k < LinesShape::kChunks; ++k) {
    for (std::size_t b = 0; b < 16; ++b) {
      shape.bytes[16 * k + b] = bytes[LinesShape::ChunkAt(k) + b];
      shape.mask[16 * k + b] = mask[LinesShape::ChunkAt(k) + b];
    }
  }
  return shape;
}

template <std::size_t First, std::size_t End>
inline constexpr auto kShape = MakeShape<First, End>();

// Whether the bytes at `at`, the shape's kLoaded of them there to read, have
// the shape of the plain lines of the controls from First to End.
template <std::size_t First, std::size_t End>
bool HasShape(const char* at) {
  constexpr const auto& shape = kShape<First, End>;
  using LinesShape = std::remove_cvref_t<decltype(shape)>;
  const auto same = [at](std::size_t k) {
    const auto* mask = reinterpret_cast<const __m128i*>(shape.mask.data() + 16 * k);
    const auto* bytes = reinterpret_cast<const __m128i*>(shape.bytes.data() + 16 * k);
    return _mm_cmpeq_epi8(_mm_and_si128(Load16(at + LinesShape::ChunkAt(k)), _mm_load_si128(mask)),
                          _mm_load_si128(bytes));
  };
  return [&]<std::size_t... K>(std::index_sequence<K...>) {
    __m128i equal = _mm_set1_epi8(-1);
    ((equal = _mm_and_si128(equal, same(K))), ...);
    return _mm_movemask_epi8(equal) == 0xFFFF;
  }
  (std::make_index_sequence<LinesShape::kChunks>{});
}

// Whether there are bytes enough from `at` on to look for that shape.
template <std::size_t First, std::size_t End>
bool HasRoomFor(const char* at, const char* last) {
  return static_cast<std::size_t>(last - at) >= Shape<ShapeSize(First, End)>::kLoaded;
}

// The length of the text value at `value` up to the line's end, looked at
// sixteen bytes at a time, when it is plain: ASCII with no byte below 14
// (a tab, a carriage return, a NUL) before its end '\n', found in the whole
// chunks there are, and no longer than a text may be; npos for any other,
// which ReadPlainLineByBytes reads. One signed compare finds the end and
// every byte past ASCII at once.
static_assert((kMaxTextLength + 1) % 16 == 0, "the chunks of a text end where its room does");

std::size_t PlainTextLength(const char* value, const char* last) {
  const __m128i belowPlain = _mm_set1_epi8(14);
  for (std::size_t length = 0; length + 16 <= kMaxTextLength + 1; length += 16) {
    if (static_cast<std::size_t>(last - value) - length < 16) break;
    const __m128i chunk = Load16(value + length);
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(chunk, belowPlain)));
    if (stops == 0) continue;
    const std::size_t end = length + static_cast<std::size_t>(__builtin_ctz(stops));
    if (value[end] != '\n') break;
    return end;
  }
  return std::string_view::npos;
}

// Sets a text to a value in a file's bytes (never the text's own, so that
// nothing overlaps); out of line, so that each control's step stays short.
[[gnu::noinline]] void SetPlainText(std::string& text, const char* value, std::size_t length) {
  text.clear();
  text.append(value, length);
}

// ReadPlainLineByBytes with the line's fixed bytes compared in one or two
// sixteen-byte chunks and a text's value scanned sixteen bytes at a time:
// the same lines read, to the same values.
template <std::size_t I>
std::size_t ReadPlainLine(const char* at, const char* last, DesignInputs& inputs) {
  constexpr const ControlSpec& spec = kControls[I];
  constexpr std::size_t name = spec.name().size();
  if (!HasRoomFor<I, I + 1>(at, last)) return ReadPlainLineByBytes<I>(at, last, inputs);
  if constexpr (spec.kind == ControlKind::Flag) {
    if (!HasShape<I, I + 1>(at)) return 0;
    inputs.*spec.flag = (at[name + 1] & 1) != 0;
    return name + 3;
  } else if constexpr (spec.kind == ControlKind::Choice) {
    // One digit here; two digits and -1 byte by byte.
    constexpr auto digits = static_cast<unsigned>(std::min<std::size_t>(spec.items.size(), 10));
    const unsigned digit = static_cast<unsigned char>(at[name + 1]) - unsigned{'0'};
    if (!HasShape<I, I + 1>(at) || digit >= digits) {
      return ReadPlainLineByBytes<I>(at, last, inputs);
    }
    inputs.*spec.choice = static_cast<int>(digit);
    return name + 3;
  } else {
    if (!HasShape<I, I + 1>(at)) return 0;
    const char* const value = at + name + 1;
    const std::size_t length = PlainTextLength(value, last);
    if (length == std::string_view::npos) return ReadPlainLineByBytes<I>(at, last, inputs);
    SetPlainText(inputs.*spec.text, value, length);
    return name + 2 + length;
  }
}

// The flags read together from each control's index: the run of flags that
// starts there, up to the next control of another kind and at most
// kFlagsAtOnce of them; the control alone where no such run starts.
constexpr std::size_t kFlagsAtOnce = 16;

constexpr auto kFlagRunEnds = [] {
  std::array<std::size_t, kControlCount + 1> ends{};
  for (std::size_t i = 0; i <= kControlCount; ++i) ends[i] = i + 1;
  for (std::size_t i = 0; i < kControlCount;) {
    std::size_t end = i;
    while (end < kControlCount && end - i < kFlagsAtOnce &&
           kControls[end].kind == ControlKind::Flag) {
      ++end;
    }
    if (end > i) ends[i] = end;
    i = std::max(end, i + 1);
  }
  return ends;
}();

// Reads the plain lines of the flags from First to End at once: whether
// they were there, each "Name=0" or "Name=1" in table order.
template <std::size_t First, std::size_t End>
bool ReadFlagRun(const char* at, const char* last, DesignInputs& inputs) {
  if (!HasRoomFor<First, End>(at, last) || !HasShape<First, End>(at)) return false;
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    ((inputs.*kControls[First + K].flag =
          (at[ShapeSize(First, First + K) + kControls[First + K].name().size() + 1] & 1) != 0),
     ...);
  }
  (std::make_index_sequence<End - First>{});
  return true;
}

// Where a run of plain lines stopped: at the line not read as one, which
// would be the control of that index's.
struct PlainRunEnd {
  const char* at;
  std::size_t next;
};

// Reads plain lines of the controls from index I on, one after the other,
// while the lines are the controls' in table order, up to `limit` (the next
// control already named, whose line is then a bad one). Each control's step
// is a function of its own ending in a jump to the next one's, the place in
// the text passed on in a register: a file written by WriteDesignFile is
// read by straight code, with no branch it cannot predict. A run of flags
// is read in one step where it starts, when all its lines are plain.
template <std::size_t I>
[[gnu::noinline]] PlainRunEnd ReadPlainRun(const char* at, const char* last, std::size_t limit,
                                           DesignInputs& inputs) {
  if constexpr (I < kControlCount) {
    constexpr std::size_t runEnd = kFlagRunEnds[I];
    if constexpr (runEnd > I + 1) {
      if (runEnd <= limit && ReadFlagRun<I, runEnd>(at, last, inputs)) {
        return ReadPlainRun<runEnd>(at + ShapeSize(I, runEnd), last, limit, inputs);
      }
    }
    if (I < limit) {
      if (const std::size_t length = ReadPlainLine<I>(at, last, inputs)) {
        return ReadPlainRun<I + 1>(at + length, last, limit, inputs);
      }
    }
  }
  return {at, I};
}

using PlainRunReader = PlainRunEnd (*)(const char*, const char*, std::size_t, DesignInputs&);

template <std::size_t... I>
constexpr std::array<PlainRunReader, sizeof...(I)> PlainRunReaders(std::index_sequence<I...>) {
  return {&ReadPlainRun<I>...};
}

// The run of plain lines from each control on, by the control's index.
constexpr auto kPlainRunReaders = PlainRunReaders(std::make_index_sequence<kControlCount>{});

// The controls named so far, by index, and past the last of them.
class Seen {
 public:
  bool operator[](std::size_t i) const { return (words_[i / 64] >> (i % 64) & 1) != 0; }
  void Add(std::size_t i) {
    words_[i / 64] |= std::uint64_t{1} << (i % 64);
    end_ = std::max(end_, i + 1);
  }
  // Adds `count` controls from `from` on.
  void AddRun(std::size_t from, std::size_t count) {
    for (std::size_t w = 0; w < kWords; ++w) {
      const std::size_t low = std::clamp(from, 64 * w, 64 * w + 64) - 64 * w;
      const std::size_t high = std::clamp(from + count, 64 * w, 64 * w + 64) - 64 * w;
      if (high > low) words_[w] |= (~std::uint64_t{0} >> (64 - (high - low))) << low;
    }
    if (count > 0) end_ = std::max(end_, from + count);
  }
  // The first control from `from` on already named, or the count.
  std::size_t Next(std::size_t from) const {
    if (from >= end_) return kControlCount;
    for (std::size_t w = from / 64; w < kWords; ++w) {
      const std::uint64_t below = w == from / 64 ? (std::uint64_t{1} << (from % 64)) - 1 : 0;
      if (const std::uint64_t after = words_[w] & ~below; after != 0) {
        return 64 * w + static_cast<std::size_t>(__builtin_ctzll(after));
      }
    }
    return kControlCount;
  }

 private:
  static constexpr std::size_t kWords = (kControlCount + 63) / 64;
  std::array<std::uint64_t, kWords> words_{};
  std::size_t end_ = 0;
};

// The length of the comment line that `content` starts with, its end
// included, when every byte of it is ASCII and none is NUL, looked at sixteen
// bytes at a time; 0 when it is not such a line or its end is not found in
// whole chunks, for ReadLines to look at it in full.
std::size_t PlainCommentLength(std::string_view content) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  for (std::size_t at = 0; at + 16 <= content.size(); at += 16) {
    const __m128i chunk = Load16(content.data() + at);
    const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newline)));
    const auto notText =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(chunk, _mm_cmpeq_epi8(chunk, nul))));
    if (ends != 0) {
      const unsigned before = (ends & (0U - ends)) - 1;
      return (notText & before) == 0 ? at + static_cast<std::size_t>(__builtin_ctz(ends)) + 1 : 0;
    }
    if (notText != 0) return 0;
  }
  return 0;
}

constexpr std::size_t kLongestName = [] {
  std::size_t longest = 0;
  for (const ControlSpec& spec : kControls) longest = std::max(longest, spec.name().size());
  return longest;
}();

// The index of the control the line at the start of `content` names, its
// name and '=': the count when it names none.
std::size_t NamedIndex(std::string_view content) {
  const std::size_t size = std::min(content.size(), kLongestName + 1);
  const auto* equals = static_cast<const char*>(std::memchr(content.data(), '=', size));
  if (equals == nullptr) return kControlCount;
  const ControlSpec* spec =
      FindControl({content.data(), static_cast<std::size_t>(equals - content.data())});
  return spec == nullptr ? kControlCount : static_cast<std::size_t>(spec->id);
}

// Reads the lines of `content` into `file`; the first bad line refuses it,
// a line that is not UTF-8 text (or holds a NUL byte) among them. A plain
// line is text by what it is read as (a name, a digit, a text whose bytes
// are looked at); any other line is looked at whole.
void ReadLines(std::string_view content, DesignFile& file) {
  Seen seen;
  std::size_t lineNumber = 0;
  std::size_t expected = 0;
  while (!content.empty()) {
    // A comment line is only looked at for text.
    const bool comment = content.front() == '#';
    if (comment) {
      if (const std::size_t length = PlainCommentLength(content)) {
        ++lineNumber;
        content.remove_prefix(length);
        continue;
      }
    }
    // Plain lines from a control on, while they are there: whether any was.
    const auto readRun = [&](std::size_t from) {
      if (from >= kControlCount || seen[from]) return false;
      const char* const last = content.data() + content.size();
      const PlainRunEnd run =
          kPlainRunReaders[from](content.data(), last, seen.Next(from), file.inputs);
      if (run.next == from) return false;
      file.named.AddRun(static_cast<ControlId>(from), run.next - from);
      seen.AddRun(from, run.next - from);
      lineNumber += run.next - from;
      expected = run.next;
      content = {run.at, static_cast<std::size_t>(last - run.at)};
      return true;
    };
    // The controls after the last one read are tried first, as a file
    // written by WriteDesignFile names them in table order; then those from
    // the one the line names on, as a file that leaves some out names the
    // others in table order too.
    if (!comment && readRun(expected)) continue;
    if (!comment) {
      const std::size_t named = NamedIndex(content);
      if (named != expected && readRun(named)) continue;
    }
    ++lineNumber;
    // Any other line; the end of the line is looked for from the value on
    // where the line names the control expected.
    const ControlSpec* spec = nullptr;
    std::size_t valueAt = 0;
    if (!comment && expected < kControlCount && AssignsTo(content, kControls[expected].name())) {
      spec = &kControls[expected];
      valueAt = spec->name().size() + 1;
    }
    const char* const last = content.data() + content.size();
    const auto* found = static_cast<const char*>(
        std::memchr(content.data() + valueAt, '\n', content.size() - valueAt));
    const char* const end = found == nullptr ? last : found;
    std::string_view line(content.data(), static_cast<std::size_t>(end - content.data()));
    content = end == last ? std::string_view{}
                          : std::string_view(end + 1, static_cast<std::size_t>(last - end - 1));
    // The line ending, \n or \r\n; a text never ends in a carriage return, so
    // that every text read writes back the same.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const std::size_t nonText = FirstNonUtf8(line, false); nonText != std::string_view::npos) {
      file = Refused(lineNumber, line[nonText] == '\0' ? "a NUL byte, not text" : "not UTF-8 text");
      return;
    }
    if (line.empty() || line.front() == '#') continue;
    std::optional<std::string> problem;
    if (spec == nullptr) problem = FindNamed(line, spec, valueAt);
    if (!problem && seen[static_cast<std::size_t>(spec->id)]) {
      problem = std::string(spec->name()) + " is given twice";
    }
    if (!problem) problem = ReadValue(*spec, line.substr(valueAt), file.inputs);
    if (problem) {
      file = Refused(lineNumber, *problem);
      return;
    }
    expected = static_cast<std::size_t>(spec->id) + 1;
    seen.Add(expected - 1);
    file.named.Add(spec->id);
  }
}

}  // namespace

namespace {

// The text without the byte-order mark some editors put before UTF-8 text.
std::string_view WithoutByteOrderMark(std::string_view content) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  return content;
}

// Sets every control the file does not name to its start value.
void StartUnnamed(DesignFile& file) {
  if (file.named.size() == kControlCount) return;
  static const DesignInputs kStart;
  std::array<bool, kControlCount> named{};
  for (const ControlId id : file.named) named[static_cast<std::size_t>(id)] = true;
  for (const ControlSpec& spec : kControls) {
    if (!named[static_cast<std::size_t>(spec.id)]) CopyValue(spec, kStart, file.inputs);
  }
}

}  // namespace

DesignFile ReadDesignFile(std::string_view content) {
  DesignFile file;
  ReadLines(WithoutByteOrderMark(content), file);
  return file;
}

void ReadDesignFile(std::string_view content, DesignFile& file) {
  // In place where the file read before named every control, as the files
  // the window saves do, so that the next one most likely leaves none to
  // set to its start value; any other way in a DesignFile made for it.
  if (file.named.size() != kControlCount) {
    file = ReadDesignFile(content);
    return;
  }
  file.named.Clear();
  file.error.reset();
  ReadLines(WithoutByteOrderMark(content), file);
  if (!file.error) StartUnnamed(file);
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
    out += spec.name();
    out += '=';
    AppendOnOneLine(out, ValueText(spec, inputs));
    out += '\n';
  }
  return out;
}

bool IsDesignFileName(std::string_view name) {
  if (name.size() < kDesignFileSuffix.size()) return false;
  const std::string_view end = name.substr(name.size() - kDesignFileSuffix.size());
  return std::ranges::equal(end, kDesignFileSuffix, {}, [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
}

}  // namespace ferrovane
