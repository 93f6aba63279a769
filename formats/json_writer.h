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

  // Writes into `out`; indented, the lines inside the first container start
  // `depth` levels further in (an element of an array at depth 1 starts
  // after the caller's own indent).
  JsonWriter(std::string& out, Layout layout, int depth = 0)
      : out_(out), indented_(layout == Layout::Indented), depth_(depth) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // The key of the next member of the object being written.
  void Key(std::string_view key);

  void String(std::string_view text);
  void Int(std::int64_t value);
  void Double(double value);
  void Bool(bool value);
  void Null();

 private:
  void BeforeValue();
  void NewLine(int level);
  void Open(char bracket);
  void Close(char bracket);

  static constexpr int kMaxLevels = 32;
  std::string& out_;
  bool indented_;
  int depth_;
  int level_ = 0;
  bool afterKey_ = false;
  // Whether the container open at each level holds nothing yet.
  std::array<bool, kMaxLevels> empty_{};
};

}  // namespace ferrovane
