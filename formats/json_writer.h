#pragma once

// JSON written straight into a string, in the layout nlohmann::json's dump
// gives: indented by 2 a level ("key": value, one member or element a line,
// empty containers as {} and []) or compact (no blanks at all). Strings are
// escaped as that dump escapes them, text that is not UTF-8 with U+FFFD in
// place of the bad bytes; doubles are written in its shortest form.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ferrovane {

// A member's key known when the program is built, printable ASCII without
// '"' or '\\': kept quoted and followed by ": " in a slot of fixed size, so
// that it is written by one copy of the whole slot. The slot's last byte
// holds the length of that text.
class alignas(32) JsonKey {
 public:
  static constexpr std::size_t kSlot = 32;
  static constexpr std::size_t kMaxLength = kSlot - 5;

  consteval explicit JsonKey(std::string_view key) {
    if (key.size() > kMaxLength) throw "a key too long for its slot";
    std::size_t at = 0;
    text_[at++] = '"';
    for (const char c : key) {
      if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') throw "a key that needs an escape";
      text_[at++] = c;
    }
    for (const char c : std::string_view("\": ")) text_[at++] = c;
    text_[kSlot - 1] = static_cast<char>(at);
  }

  const char* Slot() const { return text_.data(); }
  // The length of the quoted key with ": ", or with ':' alone when compact.
  std::size_t Length(bool indented) const {
    return static_cast<std::size_t>(text_[kSlot - 1]) - (indented ? 0 : 1);
  }

 private:
  std::array<char, kSlot> text_{};
};

class JsonWriter {
 public:
  enum class Layout { Indented, Compact };

  // Appends to `out`; indented, the lines inside the first container start
  // `depth` levels further in (an element of an array at depth 1 starts
  // after the caller's own indent). `out` holds the text, and no more, once
  // the writer is gone: until then it holds room written into ahead.
  JsonWriter(std::string& out, Layout layout, int depth = 0)
      : JsonWriter(out, out.size(), layout, depth) {
    cut_ = true;
  }
  // Writes into `room` from `at` on, making more room as it needs but
  // leaving `room` as long as it is then, for the caller to write the next
  // text into: the text ends at TextEnd().
  JsonWriter(std::string& room, std::size_t at, Layout layout, int depth = 0)
      : out_(room),
        indented_(layout == Layout::Indented),
        blanks_(2 * static_cast<std::size_t>(depth)),
        lineStart_(indented_ ? kLineStart.data() : kComma.data()),
        begin_(at),
        at_(room.data() + at),
        limit_(room.data() + room.size()) {
    Indent();
  }
  ~JsonWriter() {
    if (cut_) out_.resize(TextEnd());
  }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Where the text written so far ends in the string written into.
  std::size_t TextEnd() const { return static_cast<std::size_t>(at_ - out_.data()); }

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // The key of the next member of the object being written.
  void Key(std::string_view key);
  void Key(const JsonKey& key) {
    at_ = MemberAt(key, 0);
    afterKey_ = true;
  }
  // A text known to need no escape: printable ASCII without '"' or '\\',
  // as a part of a text that String wrote as it is.
  struct Verbatim {
    std::string_view text;
  };

  // A member of a known key and its value, written in one step.
  void Member(const JsonKey& key, std::string_view text) {
    StringAt(MemberAt(key, 6 * text.size() + 2), text);
  }
  void Member(const JsonKey& key, Verbatim text) {
    VerbatimAt(MemberAt(key, text.text.size() + 2), text.text);
  }
  [[gnu::always_inline]] void Member(const JsonKey& key, bool value) {
    // "true" or "false" copied as a word of eight bytes, cut to its length.
    static constexpr char kWords[2][8] = {"false", "true"};
    char* const out = MemberAt(key, 8);
    std::memcpy(out, kWords[value ? 1 : 0], 8);
    at_ = out + (value ? 4 : 5);
  }
  void Member(const JsonKey& key, std::int64_t value) {
    char* const out = MemberAt(key, 24);
    at_ = IntAt(out, value);
  }
  void Member(const JsonKey& key, double value) {
    Key(key);
    Double(value);
  }
  // A literal text is a string_view, never a flag.
  void Member(const JsonKey& key, const char* text) = delete;

  // The text; whether it was written as it is (see Verbatim).
  bool String(std::string_view text);
  void String(Verbatim text);
  void Int(std::int64_t value);
  void Double(double value);
  void Bool(bool value);
  void Null();

 private:
  // Text that starts a line of an indented container, a comma before it,
  // and what goes between the members of a compact one: copied whole, 32
  // bytes from the comma or from the byte after it, for an indent of up to
  // kLineStartBlanks; the bytes past what goes there are room.
  static constexpr std::string_view kLineStart =
      ",\n                                              ";
  static constexpr std::array<char, 33> kComma{','};
  static constexpr std::size_t kLineStartBlanks = 30;
  static_assert(kLineStart.size() >= 1 + 32);

  // The number written at `out`, which has room for 24 bytes: past it. One
  // of two digits at most (a choice, most values) is copied from a table.
  static char* IntAt(char* out, std::int64_t value) {
    static constexpr std::string_view kTwoDigits =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (value <= -100 || value >= 100) return std::to_chars(out, out + 24, value).ptr;
    const bool negative = value < 0;
    *out = '-';
    out += negative ? 1 : 0;
    const auto digits = static_cast<std::size_t>(negative ? -value : value);
    // A number under 10 is the second digit of its pair, then a byte of
    // the next pair that the end leaves out.
    const std::size_t one = digits < 10 ? 1 : 0;
    std::memcpy(out, kTwoDigits.data() + 2 * digits + one, 2);
    return out + 2 - one;
  }

  // Room for `size` more bytes after the text, made in large steps.
  char* Room(std::size_t size) {
    if (static_cast<std::size_t>(limit_ - at_) < size) Grow(size);
    return at_;
  }
  void Grow(std::size_t size);
  void Put(char c) {
    *Room(1) = c;
    ++at_;
  }
  void Put(std::string_view text);
  // Sets what starts a line of the innermost container, after its indent
  // changed.
  void Indent() {
    deep_ = indented_ && blanks_ > kLineStartBlanks;
    lineLength_ = indented_ ? 2 + blanks_ : 1;
  }
  // Whether a line start and `more` bytes after it are written by one copy
  // into room made before.
  bool Quick(std::size_t more) const {
    return !deep_ && static_cast<std::size_t>(limit_ - at_) >= 32 + more;
  }
  // Writes what goes before a member or an element (a comma after the one
  // before; indented, a new line and the blanks of its level), with room
  // for `more` bytes after: where it goes.
  char* Separate(std::size_t more) {
    if (!Quick(more)) return SeparateSlowly(more);
    return QuickSeparate();
  }
  char* QuickSeparate() {
    const std::size_t first = first_ ? 1 : 0;
    first_ = false;
    std::memcpy(at_, lineStart_ + first, 32);
    return at_ + lineLength_ - first;
  }
  char* SeparateSlowly(std::size_t more);
  // The same followed by the key, with room for `more` bytes of its value:
  // where the value goes.
  char* MemberAt(const JsonKey& key, std::size_t more) {
    if (!Quick(JsonKey::kSlot + more)) return MemberAtSlowly(key, more);
    return KeyAt(QuickSeparate(), key);
  }
  char* KeyAt(char* out, const JsonKey& key) const {
    std::memcpy(out, key.Slot(), JsonKey::kSlot);
    return out + key.Length(indented_);
  }
  char* MemberAtSlowly(const JsonKey& key, std::size_t more);
  char* MemberAt(std::string_view key, std::size_t more);
  // The text quoted and escaped at `at`, which has room for six bytes a
  // byte of it and two more: whether it needed no escape.
  bool StringAt(char* at, std::string_view text);
  [[gnu::noinline]] void EscapedStringAt(char* at, std::string_view text);
  // The text quoted at `at`, which has room for it and two more bytes.
  void VerbatimAt(char* at, std::string_view text);
  void BeforeValue();
  void NewLine();
  void Open(char bracket);
  void Close(char bracket);

  std::string& out_;
  bool indented_;
  bool cut_ = false;
  // The blanks before a member or an element of the innermost container,
  // and what starts its lines: the text, its length and whether the indent
  // is too deep for one copy.
  std::size_t blanks_;
  const char* lineStart_;
  std::size_t lineLength_ = 0;
  bool deep_ = false;
  std::size_t begin_;  // of the text this writer writes in `out_`
  char* at_;           // the end of the text written
  char* limit_;        // the end of the room
  int level_ = 0;
  bool afterKey_ = false;
  // Whether the innermost container holds nothing yet; a container holds
  // something before one inside it opens, so only this one is kept.
  bool first_ = false;
};

}  // namespace ferrovane
