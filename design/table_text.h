#pragma once

// Texts of constant tables kept without pointers: all the texts of a table in
// one array of characters, each text its place in it. A table of such places
// is plain numbers, so it stays read-only in the program's file: the dynamic
// loader has nothing to relocate in it when a position-independent program
// starts, and no page of it is written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace ferrovane {

// Where a text stands in its table's characters.
struct TableText {
  std::uint16_t offset = 0;
  std::uint16_t size = 0;
};

// How many characters `texts` hold together.
consteval std::size_t JoinedSize(std::span<const std::string_view> texts) {
  std::size_t size = 0;
  for (std::string_view text : texts) size += text.size();
  return size;
}

// The characters of `texts`, one after the other; `size` is their JoinedSize.
template <std::size_t size>
consteval std::array<char, size> JoinTexts(std::span<const std::string_view> texts) {
  std::array<char, size> chars{};
  std::size_t at = 0;
  for (std::string_view text : texts) {
    for (char c : text) chars[at++] = c;
  }
  return chars;
}

// The place of each of `texts` in their JoinTexts.
template <std::size_t count>
consteval std::array<TableText, count> PlaceTexts(std::span<const std::string_view> texts) {
  static_assert(count <= std::numeric_limits<std::uint16_t>::max());
  std::array<TableText, count> places{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (at + texts[i].size() > std::numeric_limits<std::uint16_t>::max()) {
      throw "the texts of a table outgrow its 16-bit places";
    }
    places[i] = {static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(texts[i].size())};
    at += texts[i].size();
  }
  return places;
}

// The text at `place` in `chars`.
constexpr std::string_view TextAt(std::span<const char> chars, TableText place) {
  return {chars.data() + place.offset, place.size};
}

}  // namespace ferrovane
