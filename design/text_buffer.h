#pragma once

// A run of characters that pieces of text are written into in place:
// literals copied with their size known at compile time, numbers formatted
// straight into the buffer, without a string for any piece.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "design/numeric.h"

namespace ferrovane {

// A growing array of trivially copyable elements, written in place: Room
// gives where the next elements go, Commit takes the end of those written.
// Growing is kept out of the way of the writes.
template <typename T>
class PlainBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PlainBuffer() = default;
  PlainBuffer(const PlainBuffer& other) { Append(other.data(), other.size()); }
  PlainBuffer(PlainBuffer&& other) noexcept
      : data_(std::move(other.data_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  PlainBuffer& operator=(const PlainBuffer& other) {
    if (this != &other) {
      size_ = 0;
      Append(other.data(), other.size());
    }
    return *this;
  }
  PlainBuffer& operator=(PlainBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  void Reserve(std::size_t n) {
    if (n > capacity_) Regrow(n);
  }

  T* Room(std::size_t n) {
    if (capacity_ - size_ < n) [[unlikely]] {
      Grow(n);
    }
    return data_.get() + size_;
  }
  void Commit(const T* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(const T* items, std::size_t n) {
    T* at = Room(n);
    if (n != 0) std::memcpy(at, items, n * sizeof(T));
    size_ += n;
  }
  void Push(const T& item) {
    *Room(1) = item;
    ++size_;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* data() const { return data_.get(); }
  const T& operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const PlainBuffer& a, const PlainBuffer& b) {
    return std::equal(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
  }

 private:
  [[gnu::noinline, gnu::cold]] void Grow(std::size_t n) {
    const std::size_t doubled = capacity_ * 2;
    Regrow(doubled > size_ + n ? doubled : size_ + n);
  }
  void Regrow(std::size_t capacity) {
    std::unique_ptr<T[]> data(new T[capacity]);
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_ * sizeof(T));
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A run of characters that the pieces of text are written into.
class TextBuffer : public PlainBuffer<char> {
 public:
  std::string_view View() const { return {data(), size()}; }

  friend bool operator==(const TextBuffer& a, const TextBuffer& b) { return a.View() == b.View(); }
};

// A real number in the general format, with the decimal separator to write.
struct RealText {
  double x;
  char separator;
};

// Texts given as a list, one after another.
struct TextPieces {
  std::initializer_list<std::string_view> pieces;
};

// The pieces of text a line is made of: for each kind, the most characters
// it can take (PieceSize) and its writer (WritePiece, which returns the end
// of what it wrote), so that a line takes its room in the buffer once.
template <std::size_t N>
constexpr std::size_t PieceSize(const char (&)[N]) {
  return N - 1;
}
template <std::size_t N>
char* WritePiece(char* at, const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  return at + (N - 1);
}

constexpr std::size_t PieceSize(std::string_view text) {
  return text.size();
}
inline char* WritePiece(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

constexpr std::size_t PieceSize(std::int64_t) {
  return kIntTextSize;
}
inline char* WritePiece(char* at, std::int64_t n) {
  return WriteInt(at, n);
}

constexpr std::size_t PieceSize(RealText) {
  return kRealTextSize;
}
inline char* WritePiece(char* at, RealText real) {
  return WriteReal(at, real.x, real.separator);
}

inline std::size_t PieceSize(TextPieces texts) {
  std::size_t size = 0;
  for (std::string_view piece : texts.pieces) size += piece.size();
  return size;
}
inline char* WritePiece(char* at, TextPieces texts) {
  for (std::string_view piece : texts.pieces) at = WritePiece(at, piece);
  return at;
}

}  // namespace ferrovane
