#include "formats/statblock_export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "formats/design_code.h"
#include "formats/markdown_text.h"

namespace ferrovane {

namespace {

void AppendTableRow(std::string& out, std::string_view label, std::string_view value) {
  out += "| ";
  out += MarkdownText(label);
  out += " | ";
  out += MarkdownText(value);
  out += " |\n";
}

// A note line; a note that begins with "- " belongs to the note before it.
void AppendNoteItem(std::string& out, std::string_view note) {
  if (note.starts_with("- ")) {
    out += "  - ";
    note.remove_prefix(2);
  } else {
    out += "- ";
  }
  out += MarkdownText(note);
  out += '\n';
}

std::string Notes(const StatblockLines& lines) {
  std::string notes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines.Kind(i) == LineKind::Note) AppendNoteItem(notes, lines[i]);
  }
  return notes;
}

// A main or variant line as a table row shows it: its label ("Acc",
// "- Blaster Acc") and its value.
struct TableLine {
  std::string label;
  std::string_view value;
};

std::vector<TableLine> TableLines(const StatblockLines& lines) {
  std::vector<TableLine> table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineParts parts = lines.Parts(i);
    if (parts.kind == LineKind::Main) table.push_back({std::string(parts.label), parts.value});
    if (parts.kind == LineKind::Variant) {
      table.push_back({"- " + std::string(parts.label), parts.value});
    }
  }
  return table;
}

// A row of the side-by-side table; a value is missing where that statblock
// has no line of the label.
struct PairedRow {
  std::string_view label;
  std::optional<std::string_view> pinned;
  std::optional<std::string_view> current;
};

// The rows of both statblocks, the n-th of a label beside the n-th, in the
// current statblock's order; a row only the pinned one has comes where it
// stood in the pinned statblock.
std::vector<PairedRow> PairedRows(const std::vector<TableLine>& pinned,
                                  const std::vector<TableLine>& current) {
  std::map<std::pair<std::string_view, int>, std::size_t> pinnedAt;
  std::map<std::string_view, int> seen;
  for (std::size_t j = 0; j < pinned.size(); ++j) {
    pinnedAt[{pinned[j].label, seen[pinned[j].label]++}] = j;
  }
  seen.clear();
  std::vector<PairedRow> rows;
  std::vector<bool> placed(pinned.size());
  std::size_t next = 0;
  const auto placePinnedBefore = [&](std::size_t end) {
    for (; next < end; ++next) {
      if (!placed[next]) rows.push_back({pinned[next].label, pinned[next].value, std::nullopt});
      placed[next] = true;
    }
  };
  for (const TableLine& line : current) {
    const auto found = pinnedAt.find({line.label, seen[line.label]++});
    if (found == pinnedAt.end()) {
      rows.push_back({line.label, std::nullopt, line.value});
      continue;
    }
    placePinnedBefore(found->second);
    placed[found->second] = true;
    rows.push_back({line.label, pinned[found->second].value, line.value});
  }
  placePinnedBefore(pinned.size());
  return rows;
}

// A cell's text, in bold where its row differs.
std::string Cell(std::optional<std::string_view> text, bool bold) {
  const std::string escaped = MarkdownText(text.value_or(""));
  return bold && !escaped.empty() ? "**" + escaped + "**" : escaped;
}

std::string HeaderOf(const StatblockLines& lines) {
  return !lines.empty() && lines.Kind(0) == LineKind::Header ? MarkdownText(lines[0])
                                                             : "no statblock";
}

}  // namespace

std::string StatblockText(const Statblock& statblock) {
  return std::string(statblock.lines.Text());
}

std::string StatblockMarkdown(const Statblock& statblock) {
  const StatblockLines& lines = statblock.lines;
  std::string table;
  std::string notes;
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LineParts parts = lines.Parts(i);
    switch (parts.kind) {
      case LineKind::Header:
        out += "# " + MarkdownText(lines[i]) + "\n\n";
        break;
      case LineKind::Main:
        AppendTableRow(table, parts.label, parts.value);
        break;
      case LineKind::Variant:
        AppendTableRow(table, "- " + std::string(parts.label), parts.value);
        break;
      case LineKind::Separator:
        break;
      case LineKind::Note:
        AppendNoteItem(notes, lines[i]);
        break;
    }
  }
  if (!table.empty()) out += "| Stat | Value |\n|---|---|\n" + table + "\n";
  if (!notes.empty()) out += notes + "\n";
  if (statblock.error) out += "**Error:** " + MarkdownText(*statblock.error) + "\n\n";
  if (!out.empty()) out.pop_back();
  return out;
}

std::string SideBySideMarkdown(const Statblock& pinned, const Statblock& current) {
  std::string out = "# " + HeaderOf(current.lines) + "\n\nBeside the pinned " +
                    HeaderOf(pinned.lines) + "; the rows that differ are in bold.\n\n";
  const std::vector<TableLine> pinnedTable = TableLines(pinned.lines);
  const std::vector<TableLine> currentTable = TableLines(current.lines);
  const std::vector<PairedRow> rows = PairedRows(pinnedTable, currentTable);
  if (!rows.empty()) {
    out += "| Stat | Pinned | Current |\n|---|---|---|\n";
    for (const PairedRow& row : rows) {
      const bool changed = row.pinned != row.current;
      out += "| " + Cell(row.label, changed) + " | " + Cell(row.pinned, changed) + " | " +
             Cell(row.current, changed) + " |\n";
    }
    out += '\n';
  }
  for (const auto& [title, statblock] :
       {std::pair{"Pinned notes", &pinned}, std::pair{"Current notes", &current}}) {
    const std::string notes = Notes(statblock->lines);
    if (!notes.empty()) out += std::string("## ") + title + "\n\n" + notes + "\n";
  }
  for (const auto& [title, statblock] :
       {std::pair{"Pinned error", &pinned}, std::pair{"Error", &current}}) {
    if (statblock->error) {
      out += std::string("**") + title + ":** " + MarkdownText(*statblock->error) + "\n\n";
    }
  }
  out.pop_back();
  return out;
}

namespace {

// The keys of the statblock's object and of the objects inside it.
constexpr JsonKey kDiceKey("dice");
constexpr JsonKey kAddsKey("adds");
constexpr JsonKey kHalfKey("half");
constexpr JsonKey kMaxKey("max");
constexpr JsonKey kNameKey("name");
constexpr JsonKey kFormatKey("format");
constexpr JsonKey kTlKey("tl");
constexpr JsonKey kLinesKey("lines");
constexpr JsonKey kStatsKey("stats");
constexpr JsonKey kVariantsKey("variants");
constexpr JsonKey kParentKey("parent");
constexpr JsonKey kLabelKey("label");
constexpr JsonKey kValueKey("value");
constexpr JsonKey kNotesKey("notes");
constexpr JsonKey kValuesKey("values");
constexpr JsonKey kErrorKey("error");
constexpr JsonKey kInputsKey("inputs");
constexpr JsonKey kCodeKey("code");

// Every control's member in form order, each written by straight code of
// its own kind.
void WriteInputs(JsonWriter& json, const DesignInputs& inputs) {
  json.BeginObject();
#define MEMBER(name, value)              \
  {                                      \
    static constexpr JsonKey key(#name); \
    json.Member(key, value);             \
  }
#define TEXT(name, ...) MEMBER(name, std::string_view(inputs.name))
#define FLAG(name, ...) MEMBER(name, inputs.name)
#define CHOICE(name, ...) MEMBER(name, std::int64_t{inputs.name})
#include "design/controls.def"
#undef TEXT
#undef FLAG
#undef CHOICE
#undef MEMBER
  json.EndObject();
}

constexpr bool EveryStatLabelItsOwn() {
  for (std::size_t i = 0; i < kStatFormats.size(); ++i) {
    for (std::size_t j = i + 1; j < kStatFormats.size(); ++j) {
      if (kStatFormats[i].label == kStatFormats[j].label) return false;
    }
  }
  return true;
}
static_assert(EveryStatLabelItsOwn(), "a main line's label names its stat");

constexpr std::size_t kStats = kStatFormats.size();

// Each stat's label as a key.
template <std::size_t... I>
consteval std::array<JsonKey, kStats> StatKeys(std::index_sequence<I...>) {
  return {JsonKey(kStatFormats[I].label)...};
}
constexpr std::array<JsonKey, kStats> kStatKeys = StatKeys(std::make_index_sequence<kStats>());

const JsonKey& KeyOf(Stat stat) {
  return kStatKeys[static_cast<std::size_t>(stat)];
}

template <typename T>
void WriteValue(JsonWriter& json, Stat stat, const std::optional<T>& value) {
  if (!value) return;
  if constexpr (std::is_floating_point_v<T>) {
    json.Member(KeyOf(stat), double{*value});
  } else {
    json.Member(KeyOf(stat), std::int64_t{*value});
  }
}

void WriteValues(JsonWriter& json, const StatValues& values) {
  json.BeginObject();
  if (values.damage) {
    json.Key(KeyOf(Stat::Damage));
    json.BeginObject();
    json.Member(kDiceKey, std::int64_t{values.damage->count});
    json.Member(kAddsKey, std::int64_t{values.damage->adds});
    json.EndObject();
  }
  WriteValue(json, Stat::Acc, values.acc);
  if (values.range) {
    json.Key(KeyOf(Stat::Range));
    json.BeginObject();
    json.Member(kHalfKey, std::int64_t{values.range->half});
    json.Member(kMaxKey, std::int64_t{values.range->max});
    json.EndObject();
  }
  WriteValue(json, Stat::Weight, values.weight);
  WriteValue(json, Stat::RoF, values.rof);
  WriteValue(json, Stat::Shots, values.shots);
  WriteValue(json, Stat::ST, values.st);
  WriteValue(json, Stat::Bulk, values.bulk);
  WriteValue(json, Stat::Rcl, values.rcl);
  WriteValue(json, Stat::Malf, values.malf);
  WriteValue(json, Stat::Cost, values.cost);
  WriteValue(json, Stat::LC, values.lc);
  WriteValue(json, Stat::HP, values.hp);
  WriteValue(json, Stat::HT, values.ht);
  WriteValue(json, Stat::DR, values.dr);
  json.EndObject();
}

// The lines array, written in one pass that also notes, of the first 64
// lines, each one's kind and whether it was written as it is: the stats,
// variants and notes after it visit only their own lines, and a part of a
// line written as it is is written again with no second look.
class WrittenLines {
 public:
  WrittenLines(JsonWriter& json, const StatblockLines& lines) : json_(json), lines_(lines) {
    json.BeginArray();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool verbatim = json.String(lines[i]);
      if (i >= kKnown) continue;
      const std::uint64_t bit = std::uint64_t{1} << i;
      verbatim_ |= verbatim ? bit : 0;
      ofKind_[static_cast<std::size_t>(lines.Kind(i))] |= bit;
    }
    json.EndArray();
  }

  // Calls visit(i) for each line of the kind, in order.
  template <typename Visit>
  void ForEach(LineKind kind, Visit visit) const {
    for (std::uint64_t left = ofKind_[static_cast<std::size_t>(kind)]; left != 0; left &= left - 1)
      visit(static_cast<std::size_t>(std::countr_zero(left)));
    for (std::size_t i = kKnown; i < lines_.size(); ++i) {
      if (lines_.Kind(i) == kind) visit(i);
    }
  }

  // Line i's part, as a value or as the member of `key`.
  void String(std::size_t i, std::string_view part) const {
    if (Verbatim(i)) {
      json_.String(JsonWriter::Verbatim{part});
    } else {
      json_.String(part);
    }
  }
  void Member(const JsonKey& key, std::size_t i, std::string_view part) const {
    if (Verbatim(i)) {
      json_.Member(key, JsonWriter::Verbatim{part});
    } else {
      json_.Member(key, part);
    }
  }

 private:
  static constexpr std::size_t kKnown = 64;
  static constexpr std::size_t kKinds = static_cast<std::size_t>(LineKind::Note) + 1;
  bool Verbatim(std::size_t i) const { return i < kKnown && (verbatim_ >> i & 1) != 0; }

  JsonWriter& json_;
  const StatblockLines& lines_;
  std::uint64_t verbatim_ = 0;
  std::array<std::uint64_t, kKinds> ofKind_{};
};

// The main lines by label, each label once where it first stands, with the
// value of its last line (as an object keyed by label keeps them); a label
// is its stat's own, so the lines are told apart by stat.
class MainStats {
 public:
  MainStats(const StatblockLines& lines, const WrittenLines& written) {
    std::uint32_t seen = 0;
    std::size_t count = 0;
    written.ForEach(LineKind::Main, [&](std::size_t i) {
      const LineParts parts = lines.Parts(i);
      const auto stat = static_cast<std::size_t>(parts.stat);
      const std::uint32_t bit = std::uint32_t{1} << stat;
      if ((seen & bit) == 0) order_[count++] = parts.stat;
      seen |= bit;
      values_[stat] = parts.value;
      lines_[stat] = i;
    });
    count_ = count;
  }

  void Write(const WrittenLines& written) const {
    for (std::size_t k = 0; k < count_; ++k) {
      const auto stat = static_cast<std::size_t>(order_[k]);
      written.Member(kStatKeys[stat], lines_[stat], values_[stat]);
    }
  }

 private:
  static_assert(kStats <= 32, "a stat is a bit of a word");
  // Each read only once written.
  std::array<Stat, kStats> order_;
  std::array<std::string_view, kStats> values_;
  std::array<std::size_t, kStats> lines_;
  std::size_t count_ = 0;
};

}  // namespace

void WriteStatblockJson(JsonWriter& json, const Statblock& statblock, const DesignInputs& inputs,
                        const std::function<void(JsonWriter&)>& more) {
  const StatblockLines& lines = statblock.lines;
  json.BeginObject();
  json.Member(kFormatKey, kJsonFormat);
  json.Member(kNameKey, lines.Name());
  json.Member(kTlKey, lines.TL());
  json.Key(kLinesKey);
  const WrittenLines written(json, lines);
  json.Key(kStatsKey);
  json.BeginObject();
  MainStats(lines, written).Write(written);
  json.EndObject();
  json.Key(kVariantsKey);
  json.BeginArray();
  written.ForEach(LineKind::Variant, [&](std::size_t i) {
    const LineParts parts = lines.Parts(i);
    json.BeginObject();
    // A stat's label is a key's text: it needs no escape.
    json.Member(kParentKey, JsonWriter::Verbatim{FormatOf(parts.stat).label});
    written.Member(kLabelKey, i, parts.label);
    written.Member(kValueKey, i, parts.value);
    json.EndObject();
  });
  json.EndArray();
  json.Key(kNotesKey);
  json.BeginArray();
  written.ForEach(LineKind::Note, [&](std::size_t i) { written.String(i, lines[i]); });
  json.EndArray();
  json.Key(kValuesKey);
  WriteValues(json, statblock.values);
  json.Key(kErrorKey);
  if (statblock.error) {
    json.String(*statblock.error);
  } else {
    json.Null();
  }
  json.Key(kInputsKey);
  WriteInputs(json, inputs);
  // A code's characters need no escape.
  json.Member(kCodeKey, JsonWriter::Verbatim{DesignCode(inputs)});
  if (more) more(json);
  json.EndObject();
}

}  // namespace ferrovane
