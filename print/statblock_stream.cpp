/*
 * Turns statblocks and weapon tables into one flat string and back. Each writer has a reader that
 * takes the same fields in the same order; as fields carry no names, a change to one side needs
 * the same change to the other. Reading goes through a cursor that consumes the stream from the
 * front and throws StreamError on the first thing that doesn't fit. Cards follow one another until
 * the stream ends, while a table takes up a whole stream.
 */
#include "print/statblock_stream.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "design/design_inputs.h"

namespace ferrovane::print {

namespace {

// Each record is a tag, then its fields: a number as decimal digits ended
// by ';', a text as its length in digits, ':', then its bytes.
constexpr char kStatblockTag = 'S';
constexpr char kErrorTag = 'E';
constexpr char kNoErrorTag = '-';
constexpr char kCardTag = 'C';
constexpr char kTableTag = 'T';
// Longer than any prefix the run writes, and within what the lines record.
constexpr std::size_t kLongestPrefix = 1000;

void WriteNumber(std::string& out, std::size_t number) {
  out += std::to_string(number);
  out += ';';
}

// The length counts bytes and not characters, so a text may hold ';', ':' or line breaks without
// escaping: "a;b" is written "3:a;b".
void WriteText(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

// A main line that shows nothing has no prefix; one that shows its label
// with an empty value has.
bool IsEmptyMain(std::string_view line, const LineParts& parts) {
  return parts.kind == LineKind::Main && line.empty();
}

// The kind and the stat go out as their enum values, so reordering either enum changes what a
// stream means. The fields after them depend on the kind, and ReadLine expects just these.
void WriteLine(std::string& out, const StatblockLines& lines, std::size_t i) {
  const LineParts parts = lines.Parts(i);
  WriteNumber(out, static_cast<std::size_t>(parts.kind));
  WriteNumber(out, static_cast<std::size_t>(parts.stat));
  switch (parts.kind) {
    case LineKind::Header:
      WriteText(out, lines.Name());
      WriteText(out, lines.TL());
      break;
    case LineKind::Main:
      // The flag is needed because the value is empty in both cases. The value follows even when
      // the flag is 1.
      WriteNumber(out, IsEmptyMain(lines[i], parts) ? 1 : 0);
      WriteText(out, parts.value);
      break;
    case LineKind::Variant:
      // The prefix is whatever stands before the value, which must therefore be the end of the
      // line: "- Slug: 4d" with the value "4d" gives "- Slug: ".
      WriteText(out, lines[i].substr(0, lines[i].size() - parts.value.size()));
      WriteText(out, parts.value);
      break;
    case LineKind::Separator:
      break;
    case LineKind::Note:
      WriteText(out, lines[i]);
      break;
  }
}

// Every method removes what it returns from the front of the view. Texts are views into the stream
// itself, so the stream must outlive them, and whoever keeps one has to copy it.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  bool AtEnd() const { return in_.empty(); }

  char Tag() {
    // Checked first, as front() of an empty view is undefined.
    Need(1);
    const char tag = in_.front();
    in_.remove_prefix(1);
    return tag;
  }

  // Takes digits only, without a sign or leading space, and refuses a number too large for the
  // type. From "12;abc" it returns 12 and leaves "abc".
  std::size_t Number(char end = ';') {
    std::size_t number = 0;
    const auto [rest, error] = std::from_chars(in_.data(), in_.data() + in_.size(), number);
    // The test for the end of the stream must come before the look at *rest, which would otherwise
    // read past it.
    if (error != std::errc() || rest == in_.data() + in_.size() || *rest != end) {
      throw StreamError("statblock stream: a bad number");
    }
    in_.remove_prefix(static_cast<std::size_t>(rest - in_.data()) + 1);
    return number;
  }

  std::string_view Text() {
    const std::size_t size = Number(':');
    // substr would quietly shorten a text that is cut off, and removing more than is left is
    // undefined, so the length is checked before both.
    Need(size);
    const std::string_view text = in_.substr(0, size);
    in_.remove_prefix(size);
    return text;
  }

 private:
  void Need(std::size_t size) const {
    if (in_.size() < size) throw StreamError("statblock stream: cut short");
  }

  std::string_view in_;
};

// Refuses a number above `last`, which has to be the enum's highest value. An enumerator added
// after LineKind::Note or Stat::DR must take its place in the calls in ReadLine, or its lines are
// refused.
template <typename Enum>
Enum EnumOf(std::size_t number, Enum last) {
  if (number > static_cast<std::size_t>(last)) {
    throw StreamError("statblock stream: an unknown line kind or stat");
  }
  return static_cast<Enum>(number);
}

// "- ", a label, then ": " or " ": the prefix the lines' parts are read by.
bool IsVariantPrefix(std::string_view prefix) {
  // "- " alone would pass both the test of the start and that of the end with its one space, hence
  // at least three characters.
  return prefix.size() >= 3 && prefix.size() <= kLongestPrefix && prefix.starts_with("- ") &&
         prefix.ends_with(' ');
}

void ReadLine(Reader& in, StatblockLines& lines) {
  const LineKind kind = EnumOf(in.Number(), LineKind::Note);
  const Stat stat = EnumOf(in.Number(), Stat::DR);
  switch (kind) {
    case LineKind::Header: {
      // Read in a statement of its own: the order in which a call's arguments are evaluated is not
      // fixed, and two reads in one call could swap the name and the TL.
      const std::string_view name = in.Text();
      lines.AppendHeader(name, in.Text());
      break;
    }
    case LineKind::Main:
      if (in.Number() == 1) {
        // Read and dropped, so that the next line starts at its own kind.
        in.Text();
        lines.AppendEmpty(stat);
      } else {
        lines.AppendMain(stat, {in.Text()});
      }
      break;
    case LineKind::Variant: {
      // Taken before the value for the same reason as the header's name, and checked before the
      // line is added.
      const std::string_view prefix = in.Text();
      if (!IsVariantPrefix(prefix)) {
        throw StreamError("statblock stream: a bad variant line");
      }
      lines.AppendVariant(stat, prefix, {in.Text()});
      break;
    }
    case LineKind::Separator:
      lines.AppendSeparator();
      break;
    case LineKind::Note:
      lines.AppendNote(in.Text());
      break;
  }
}

}  // namespace

// A statblock without lines or error, with the untitled name "a" and no code, is written
// "S0;-C1:a0:".
void WriteCard(std::string& out, const Statblock& statblock, std::string_view untitled,
               std::string_view code) {
  out += kStatblockTag;
  WriteNumber(out, statblock.lines.size());
  for (std::size_t i = 0; i < statblock.lines.size(); ++i) WriteLine(out, statblock.lines, i);
  if (statblock.error) {
    out += kErrorTag;
    WriteText(out, *statblock.error);
    // The edit it stopped at, counted from 1; 0 for none.
    WriteNumber(out,
                statblock.errorControl ? static_cast<std::size_t>(*statblock.errorControl) + 1 : 0);
  } else {
    out += kNoErrorTag;
  }
  out += kCardTag;
  WriteText(out, untitled);
  WriteText(out, code);
}

// The number of columns is written once, so each row must have exactly that many cells.
void WriteTable(std::string& out, const StreamTable& table) {
  out += kTableTag;
  WriteNumber(out, table.header.size());
  for (const std::string& title : table.header) WriteText(out, title);
  WriteNumber(out, table.rows.size());
  for (const StreamTableRow& row : table.rows) {
    for (std::size_t i = 0; i < table.header.size(); ++i) {
      // A row shorter than the header is filled up with empty texts, and cells beyond the header
      // are not written.
      WriteText(out, i < row.cells.size() ? std::string_view(row.cells[i]) : "");
    }
    WriteNumber(out, row.notes.size());
    for (const std::string& note : row.notes) WriteText(out, note);
  }
}

StreamTable ReadTable(std::string_view stream) {
  Reader in(stream);
  if (in.Tag() != kTableTag) throw StreamError("statblock stream: not a table");
  StreamTable table;
  // Nothing is reserved from the counts read: one larger than the data runs into a missing field
  // and throws there.
  const std::size_t columns = in.Number();
  for (std::size_t i = 0; i < columns; ++i) table.header.emplace_back(in.Text());
  const std::size_t rows = in.Number();
  for (std::size_t r = 0; r < rows; ++r) {
    StreamTableRow& row = table.rows.emplace_back();
    for (std::size_t i = 0; i < columns; ++i) row.cells.emplace_back(in.Text());
    const std::size_t notes = in.Number();
    for (std::size_t i = 0; i < notes; ++i) row.notes.emplace_back(in.Text());
  }
  // Anything left over means the stream is not one table, so it is refused instead of ignored.
  if (!in.AtEnd()) throw StreamError("statblock stream: more after the table");
  return table;
}

// An empty stream gives no cards. An error in any card throws away those read before it, so the
// caller gets all of them or none.
std::vector<StreamCard> ReadCards(std::string_view stream) {
  Reader in(stream);
  std::vector<StreamCard> cards;
  while (!in.AtEnd()) {
    if (in.Tag() != kStatblockTag) throw StreamError("statblock stream: not a statblock");
    // The reference holds only until the next card is added, which is after its last use.
    StreamCard& card = cards.emplace_back();
    Statblock& statblock = card.statblock;
    const std::size_t count = in.Number();
    for (std::size_t i = 0; i < count; ++i) ReadLine(in, statblock.lines);
    const char end = in.Tag();
    if (end == kErrorTag) {
      statblock.error = std::string(in.Text());
      const std::size_t control = in.Number();
      // The bound is inclusive because the stored number is one higher than the control's: 0 is
      // none, 1 is the control of value 0, and kControlCount is the last.
      if (control > kControlCount) throw StreamError("statblock stream: an unknown control");
      if (control > 0) statblock.errorControl = static_cast<ControlId>(control - 1);
    } else if (end != kNoErrorTag) {
      throw StreamError("statblock stream: a statblock without its end");
    }
    if (in.Tag() != kCardTag) throw StreamError("statblock stream: a card without its name");
    card.untitled = in.Text();
    card.code = in.Text();
  }
  return cards;
}

}  // namespace ferrovane::print
