#pragma once

// JSON written straight into a string, in the layout nlohmann::json's dump
// gives: indented by 2 a level ("key": value, one member or element a line,
// empty containers as {} and []) or compact (no blanks at all). Strings are
// escaped as that dump escapes them, text that is not UTF-8 with U+FFFD in
// place of the bad bytes; doubles are written in its shortest form.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ferrovane {

class JsonWriter {
 public:
  enum class Layout { Indented, Compact };

  // Appends to `out`; indented, the lines inside the first container start
  // `depth` levels further in (an element of an array at depth 1 starts
  // after the caller's own indent). `out` holds the text, and no more, once
  // the writer is gone: until then it holds room written into ahead.
  JsonWriter(std::string& out, Layout layout, int depth = 0)
      : out_(out),
        indented_(layout == Layout::Indented),
        depth_(depth),
        begin_(out.size()),
        end_(out.size()) {}
  ~JsonWriter() { out_.resize(end_); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // The key of the next member of the object being written.
  void Key(std::string_view key);
  // The same for a key known to be printable ASCII without '"' or '\\' (a
  // member's or a control's own name), written as it is.
  void PlainKey(std::string_view key);
  // A member of such a key and a flag or a number, written in one step.
  void PlainMember(std::string_view key, bool value);
  void PlainMember(std::string_view key, std::int64_t value);

  void String(std::string_view text);
  void Int(std::int64_t value);
  void Double(double value);
  void Bool(bool value);
  void Null();

 private:
  // Room for `size` more bytes after the text, made in large steps.
  char* Room(std::size_t size) {
    if (out_.size() - end_ < size) Grow(size);
    return out_.data() + end_;
  }
  void Grow(std::size_t size);
  void Put(char c) {
    *Room(1) = c;
    ++end_;
  }
  void Put(std::string_view text);
  // The end of the text written, now at `at` in `out_`.
  void End(const char* at) { end_ = static_cast<std::size_t>(at - out_.data()); }
  // Writes what goes before a plain key, the key and its ':', with room for
  // `value` more bytes: where the value goes.
  char* WriteKey(std::string_view key, std::size_t value);
  // Writes what goes before a member or an element (a comma after the one
  // before; indented, a new line and the blanks of its level), with room
  // for `more` bytes after: where it goes.
  char* Separate(std::size_t more);
  void BeforeValue();
  void NewLine(int level);
  void Open(char bracket);
  void Close(char bracket);

  static constexpr int kMaxLevels = 32;
  std::string& out_;
  bool indented_;
  int depth_;
  std::size_t begin_;  // of the text this writer writes in `out_`
  std::size_t end_;    // of the text written in `out_`
  int level_ = 0;
  bool afterKey_ = false;
  // Whether the container open at each level holds nothing yet.
  std::array<bool, kMaxLevels> empty_{};
};

}  // namespace ferrovane
