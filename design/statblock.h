#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design/design_inputs.h"
#include "design/text_buffer.h"

namespace ferrovane {

// What a line of a statblock is, recorded as the run writes it.
enum class LineKind : std::uint8_t {
  Header,     // the name, " (TL", the tech level, ")"
  Main,       // a stat: its label, then its value
  Variant,    // "- ", the label of another mode's stat, then its value; under a main line
  Separator,  // the one blank between the stats and the notes
  Note,
};

// The main lines by their label, in the order the run writes them.
enum class Stat : std::uint8_t {
  None,  // headers, separators and notes
  Damage,
  Acc,
  Range,
  Weight,
  RoF,
  Shots,
  ST,
  PRAVST,
  Bulk,
  Rcl,
  Malf,
  Cost,
  LC,
  HP,
  HT,
  DR,
};

// How a main line begins: its label, then the label's prefix as written
// (the label and ": " or " ").
struct StatFormat {
  std::string_view label;
  std::string_view prefix;
};

inline constexpr std::array<StatFormat, 17> kStatFormats = {{
    {"", ""},
    {"Damage", "Damage: "},
    {"Acc", "Acc: "},
    {"Range", "Range: "},
    {"Weight", "Weight: "},
    {"RoF", "RoF: "},
    {"Shots", "Shots: "},
    {"ST", "ST "},
    {"PRAV ST", "PRAV ST "},
    {"Bulk", "Bulk "},
    {"Rcl", "Rcl "},
    {"Malf", "Malf "},
    {"Cost", "Cost "},
    {"LC", "LC "},
    {"HP", "HP: "},
    {"HT", "HT: "},
    {"DR", "DR: "},
}};

static_assert(kStatFormats.size() == static_cast<std::size_t>(Stat::DR) + 1);
static_assert(std::all_of(kStatFormats.begin(), kStatFormats.end(), [](const StatFormat& f) {
  return f.prefix.starts_with(f.label) &&
         (f.prefix.substr(f.label.size()) == ": " || f.prefix.substr(f.label.size()) == " " ||
          f.prefix.empty());
}));

constexpr const StatFormat& FormatOf(Stat stat) {
  return kStatFormats[static_cast<std::size_t>(stat)];
}

// Dice notation as numbers: "3d+1" is 3 dice and +1, "1d-5" 1 die and -5.
// The adds run from -5 to +2.
struct DiceValue {
  std::int64_t count = 0;
  int adds = 0;
  friend bool operator==(const DiceValue&, const DiceValue&) = default;
};

// The two range figures, half damage (1/2D) and maximum, in yards.
struct RangeValue {
  std::int64_t half = 0;
  std::int64_t max = 0;
  friend bool operator==(const RangeValue&, const RangeValue&) = default;
};

// Dice notation: "1d-5", "3d", "3d+1".
constexpr std::size_t PieceSize(DiceValue) {
  return 2 * kIntTextSize + 2;
}
inline char* WritePiece(char* at, DiceValue dice) {
  at = WriteInt(at, dice.count);
  *at++ = 'd';
  if (dice.adds > 0) *at++ = '+';
  if (dice.adds != 0) at = WriteInt(at, dice.adds);
  return at;
}

// The range figures as "1/2D/Max".
constexpr std::size_t PieceSize(RangeValue) {
  return 2 * kIntTextSize + 1;
}
inline char* WritePiece(char* at, RangeValue range) {
  at = WriteInt(at, range.half);
  *at++ = '/';
  return WriteInt(at, range.max);
}

// A line taken apart by what the run recorded for it.
struct LineParts {
  LineKind kind = LineKind::Note;
  Stat stat = Stat::None;  // a main line's own; a variant's main line
  // Main and variant lines: the label without "- " and without its ": " or
  // " " ("Acc", "Blaster/Shotgun Acc"), and the text after those.
  std::string_view label;
  std::string_view value;
};

// The lines of a statblock, kept in one buffer: every line is followed by a
// line end, so that the whole text can be handed on in one piece. A line is
// read as a view into the buffer, valid while the lines live unchanged.
// Beside each line's end the buffer keeps the line's kind and where its
// parts meet, so that the parts are the text's own.
class StatblockLines {
 public:
  using value_type = std::string_view;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const StatblockLines* lines, std::size_t index) : lines_(lines), index_(index) {}

    std::string_view operator*() const { return (*lines_)[index_]; }
    std::string_view operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return *this += 1; }
    const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
    const_iterator& operator--() { return *this -= 1; }
    const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
    const_iterator& operator+=(difference_type n) {
      index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
    friend auto operator<=>(const_iterator a, const_iterator b) { return a.index_ <=> b.index_; }

   private:
    const StatblockLines* lines_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;

  // Room for the longest statblocks, so that a run appends without regrowing.
  void Reserve(std::size_t lines, std::size_t characters) {
    ends_.Reserve(lines);
    text_.Reserve(characters);
  }

  // The pieces of a line are texts (literals, views, a list of views), whole
  // numbers, reals (RealText), dice (DiceValue) and ranges (RangeValue), or
  // any type with a PieceSize and a WritePiece of its own; each is written in
  // place, in order.

  // The header line: name + " (TL" + tl + ")".
  void AppendHeader(std::string_view name, std::string_view tl) {
    nameEnd_ = static_cast<std::uint32_t>(name.size());
    Append(LineKind::Header, Stat::None, 0, name, " (TL", tl, ")");
  }
  // A main line: the stat's prefix, then the pieces of its value.
  template <typename... Pieces>
  void AppendMain(Stat stat, const Pieces&... value) {
    const std::string_view prefix = FormatOf(stat).prefix;
    Append(LineKind::Main, stat, prefix.size(), prefix, value...);
  }
  void AppendMain(Stat stat, std::initializer_list<std::string_view> value) {
    AppendMain(stat, TextPieces{value});
  }
  // A main line at the stat's place that shows nothing, not even its label.
  void AppendEmpty(Stat stat) { Append(LineKind::Main, stat, 0); }
  // A variant line under the main line of parent: its prefix ("- " + label +
  // ": " or " "), then the pieces of its value.
  template <std::size_t N, typename... Pieces>
  void AppendVariant(Stat parent, const char (&prefix)[N], const Pieces&... value) {
    Append(LineKind::Variant, parent, N - 1, prefix, value...);
  }
  void AppendVariant(Stat parent, std::string_view prefix,
                     std::initializer_list<std::string_view> value) {
    Append(LineKind::Variant, parent, prefix.size(), prefix, TextPieces{value});
  }
  void AppendSeparator() { Append(LineKind::Separator, Stat::None, 0, " "); }
  template <typename... Pieces>
  void AppendNote(const Pieces&... line) {
    Append(LineKind::Note, Stat::None, 0, line...);
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }

  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1].end;
    return text_.View().substr(begin, ends_[i].end - 1 - begin);
  }
  std::string_view at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("statblock line " + std::to_string(i));
    return (*this)[i];
  }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  LineKind Kind(std::size_t i) const { return ends_[i].kind; }

  LineParts Parts(std::size_t i) const {
    const Entry& entry = ends_[i];
    LineParts parts{entry.kind, entry.stat, {}, {}};
    const std::string_view line = (*this)[i];
    if (entry.kind == LineKind::Main) {
      parts.label = FormatOf(entry.stat).label;
      parts.value = line.substr(entry.split);
    } else if (entry.kind == LineKind::Variant) {
      const std::size_t labelEnd = entry.split - (line[entry.split - 2] == ':' ? 2 : 1);
      parts.label = line.substr(2, labelEnd - 2);
      parts.value = line.substr(entry.split);
    }
    return parts;
  }

  // The name and the tech level of the header line; empty without one.
  std::string_view Name() const { return HasHeader() ? front().substr(0, nameEnd_) : ""; }
  std::string_view TL() const {
    if (!HasHeader()) return "";
    const std::string_view tl = front().substr(nameEnd_ + kTLOpen.size());
    return tl.substr(0, tl.size() - 1);
  }

  // All the lines, each followed by '\n'.
  std::string_view Text() const { return text_.View(); }

  std::vector<std::string> ToVector() const { return std::vector<std::string>(begin(), end()); }

  friend bool operator==(const StatblockLines& a, const StatblockLines& b) = default;
  friend bool operator==(const StatblockLines& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  static constexpr std::string_view kTLOpen = " (TL";

  // Written whole by Append, so left uninitialized until then.
  struct Entry {
    std::uint32_t end;    // the offset just past the line's end
    std::uint16_t split;  // where a main or variant line's value starts
    LineKind kind;
    Stat stat;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // Writes a line of the pieces in order and its line end. split is the
  // length of a prefix of constant text, far below 2^16.
  template <typename... Pieces>
  void Append(LineKind kind, Stat stat, std::size_t split, const Pieces&... pieces) {
    char* at = text_.Room((std::size_t{1} + ... + PieceSize(pieces)));
    ((at = WritePiece(at, pieces)), ...);
    *at++ = '\n';
    text_.Commit(at);
    // The record's fields are stored in its place, not built aside and
    // copied over.
    Entry* entry = ends_.Room(1);
    entry->end = static_cast<std::uint32_t>(text_.size());
    entry->split = static_cast<std::uint16_t>(split);
    entry->kind = kind;
    entry->stat = stat;
    ends_.Commit(entry + 1);
  }

  bool HasHeader() const { return !empty() && ends_[0].kind == LineKind::Header; }

  TextBuffer text_;
  PlainBuffer<Entry> ends_;
  std::uint32_t nameEnd_ = 0;  // the end of the header's name
};

// The numbers of the main lines as the run computed them, each set as its
// line is written, so a stat stays empty where the run wrote no such line:
// - damage: the dice of the Damage line; empty where it shows none (the
//   affliction beams: "HT-3(2) aff ..."); affliction: the level of the
//   affliction in the dice's place (3 of "HT-3(2) aff").
// - range: the Range line's two figures; weight: the loaded weight in pounds.
// - rof: shots a second: 1/10, 1/5 or 1/3 for a charge generator, 1 for a
//   disposable weapon or a plasma lance, else the RoF edit's number; empty
//   for a jet or an edit that is not a number.
// - shots: the count before the reload marks; st: the ST line's figure,
//   empty where the line is empty (no configuration); bulk: as the line
//   shows it, so never above 0; malf: the number behind "Ver." (19) and
//   "Ver. (Crit.)"; cost in dollars.
struct StatValues {
  std::optional<DiceValue> damage;
  std::optional<std::int64_t> affliction;
  std::optional<std::int64_t> acc;
  std::optional<RangeValue> range;
  std::optional<double> weight;
  std::optional<double> rof;
  std::optional<std::int64_t> shots;
  std::optional<std::int64_t> st;
  std::optional<std::int64_t> bulk;
  std::optional<std::int64_t> rcl;
  std::optional<std::int64_t> malf;
  std::optional<std::int64_t> cost;
  std::optional<std::int64_t> lc;
  std::optional<std::int64_t> hp;
  std::optional<std::int64_t> ht;
  std::optional<std::int64_t> dr;
  friend bool operator==(const StatValues&, const StatValues&) = default;
};

// Dice ordered as a user compares them: by count, then by adds, so that
// 1d+2 < 2d-1 < 2d < 2d+1.
double DiceSortValue(DiceValue dice);

// One number that orders a stat as a user compares it: damage by
// DiceSortValue, range by its 1/2D, the others as recorded. Empty where the
// stat has no value, and for PRAV ST and Stat::None.
std::optional<double> SortValue(const StatValues& values, Stat stat);

// The output of one design run: the statblock lines in order (UTF-8 text,
// the dagger written as "†"), the numbers of its main lines, and the message
// of the error that stopped the run early, if one did, with the edit whose
// text the run could not read where a stop came from one. The lines
// appended before a stop are kept.
struct Statblock {
  StatblockLines lines;
  StatValues values;
  std::optional<std::string> error;
  std::optional<ControlId> errorControl;

  bool Completed() const { return !error.has_value(); }
};

}  // namespace ferrovane
