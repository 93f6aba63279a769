#pragma once

// A run of characters that pieces of text are written into in place:
// literals copied with their size known at compile time, numbers formatted
// straight into the buffer, without a string for any piece.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "design/numeric.h"

namespace ferrovane {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer& other) { Append(other.View()); }
  TextBuffer(TextBuffer&& other) noexcept
      : data_(std::move(other.data_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TextBuffer& operator=(const TextBuffer& other) {
    if (this != &other) {
      size_ = 0;
      Append(other.View());
    }
    return *this;
  }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  void Reserve(std::size_t characters) {
    if (characters > capacity_) Regrow(characters);
  }

  // Where the next n characters go; Commit takes the end of what was
  // written there.
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) [[unlikely]] {
      Grow(n);
    }
    return data_.get() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(std::string_view text) {
    char* at = Room(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
  }
  template <std::size_t N>
  void AppendLiteral(const char (&text)[N]) {
    std::memcpy(Room(N - 1), text, N - 1);
    size_ += N - 1;
  }
  void Push(char c) {
    *Room(1) = c;
    ++size_;
  }

  std::size_t size() const { return size_; }
  std::string_view View() const { return {data_.get(), size_}; }

  friend bool operator==(const TextBuffer& a, const TextBuffer& b) { return a.View() == b.View(); }

 private:
  void Grow(std::size_t n) {
    const std::size_t doubled = capacity_ * 2;
    Regrow(doubled > size_ + n ? doubled : size_ + n);
  }
  void Regrow(std::size_t capacity) {
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A real number in the general format, with the decimal separator to write.
struct RealText {
  double x;
  char separator;
};

// The pieces of text a line is made of.
template <std::size_t N>
void Put(TextBuffer& out, const char (&literal)[N]) {
  out.AppendLiteral(literal);
}
inline void Put(TextBuffer& out, std::string_view text) {
  out.Append(text);
}
// Texts given as a list, one after another.
struct TextPieces {
  std::initializer_list<std::string_view> pieces;
};
inline void Put(TextBuffer& out, TextPieces texts) {
  for (std::string_view piece : texts.pieces) out.Append(piece);
}
inline void Put(TextBuffer& out, std::int64_t n) {
  out.Commit(WriteInt(out.Room(kIntTextSize), n));
}
inline void Put(TextBuffer& out, RealText real) {
  out.Commit(WriteReal(out.Room(kRealTextSize), real.x, real.separator));
}

}  // namespace ferrovane
