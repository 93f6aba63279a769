/*
 * Parses the main lines of a statblock back into numbers and reports where they disagree with the
 * values stored beside them. ValuesDifferingFromText picks a parser by the stat of the line and
 * hands the recorded and the parsed value to one comparison, which adds a line to the report on a
 * mismatch. The parsers return nullopt for text that shows no plain number, and that agrees with a
 * stat left unrecorded. A second pass looks the other way, for recorded values whose stat had no
 * main line.
 */
#pragma once

// The numbers a statblock's main lines show, read back from their text, to
// check the values the run recorded against them.

#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "design/design_inputs.h"
#include "design/numeric.h"
#include "design/statblock.h"

namespace ferrovane::testing {

// A whole number at the start of text, and the rest after it.
inline std::optional<std::int64_t> LeadingInt(std::string_view& text) {
  // from_chars takes a leading minus but no plus sign or space, and a number too large for 64 bits
  // counts as no number. On failure the text is left as it was; on success it is cut, so "66(3)"
  // gives 66 and leaves "(3)".
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return n;
}

// The whole text as a whole number.
inline std::optional<std::int64_t> WholeInt(std::string_view text) {
  // LeadingInt shortens the local view, so it has to run before the empty check: "12x" leaves "x"
  // and gives none.
  const std::optional<std::int64_t> n = LeadingInt(text);
  return n && text.empty() ? n : std::nullopt;
}

// "3d", "1d-5", "4d+2" before the damage type; none for an affliction.
inline std::optional<DiceValue> ShownDice(std::string_view text) {
  // A digit is demanded first, since LeadingInt alone would accept a negative count.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  const std::optional<std::int64_t> count = LeadingInt(text);
  if (!count || !text.starts_with('d')) return std::nullopt;
  text.remove_prefix(1);
  int adds = 0;
  if (text.starts_with('+') || text.starts_with('-')) {
    const bool minus = text[0] == '-';
    // The sign is taken off by hand because from_chars refuses a plus. "1d-5" reads a count of 1,
    // then 5, and ends as adds of -5.
    text.remove_prefix(1);
    const std::optional<std::int64_t> n = LeadingInt(text);
    if (!n) return std::nullopt;
    adds = static_cast<int>(minus ? -*n : *n);
  }
  // Dice must be followed by a space and the rest of the damage text; a value that ends right
  // after the dice gives none.
  if (!text.starts_with(' ')) return std::nullopt;
  return DiceValue{*count, adds};
}

// "360/1080" gives half 360 and max 1080. A missing slash, or anything but a whole number on
// either side of it, gives none.
inline std::optional<RangeValue> ShownRange(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<std::int64_t> half = WholeInt(text.substr(0, slash));
  const std::optional<std::int64_t> max = WholeInt(text.substr(slash + 1));
  if (!half || !max) return std::nullopt;
  return RangeValue{*half, *max};
}

// The charge rates as fractions, "Jet" as none, an edited rate as the run
// reads a real.
inline std::optional<double> ShownRate(std::string_view text, const DesignInputs& in,
                                       char separator) {
  if (text == "1 (single use)") return 1;
  // The suffix is six characters with its space, so "1/5 (Jet)" goes on as "1/5". A bare "Jet" has
  // no such suffix and ends as none.
  if (text.ends_with(" (Jet)")) text.remove_suffix(6);
  // The fractions count just for generators 0 to 2. With another generator the text comes from the
  // edit and is left to TryParseReal.
  const bool charge = in.GeneratorBox >= 0 && in.GeneratorBox <= 2;
  if (charge && text == "1/10") return 0.1;
  if (charge && text == "1/5") return 0.2;
  if (charge && text == "1/3") return 1.0 / 3;
  double rate = 0;
  if (text != "Jet" && TryParseReal(text, separator, rate)) return rate;
  return std::nullopt;
}

// Text for the report. Dice are written without a plus, so 4 dice and 1 add read "4d1". Reals get
// 17 digits, enough to tell two unequal doubles apart.
template <typename T>
std::string Shown(const std::optional<T>& value) {
  if (!value) return "none";
  std::ostringstream out;
  if constexpr (std::is_same_v<T, DiceValue>) {
    out << value->count << "d" << value->adds;
  } else if constexpr (std::is_same_v<T, RangeValue>) {
    out << value->half << "/" << value->max;
  } else {
    out.precision(17);
    out << *value;
  }
  return out.str();
}

// Where the recorded values differ from what the lines show, one line per
// stat ("Cost: recorded 1, shown 2"); empty when they agree.
inline std::string ValuesDifferingFromText(const Statblock& statblock, const DesignInputs& in,
                                           char separator = '.') {
  const StatValues& v = statblock.values;
  std::string out;
  std::set<Stat> shown;
  // Both sides are optionals: they agree when both are empty or both hold equal values. Reals are
  // compared exactly, so 1/3 has to be the same double on both sides.
  const auto expect = [&](Stat stat, const auto& recorded, const auto& fromText) {
    if (recorded == fromText) return;
    out += std::string(FormatOf(stat).label) + ": recorded " + Shown(recorded) + ", shown " +
           Shown(fromText) + "\n";
  };
  for (std::size_t i = 0; i < statblock.lines.size(); ++i) {
    const LineParts parts = statblock.lines.Parts(i);
    if (parts.kind != LineKind::Main) continue;
    std::string_view text = parts.value;
    // Noted before parsing, so a line that shows no number still counts as a line in the second
    // pass.
    shown.insert(parts.stat);
    switch (parts.stat) {
      case Stat::Damage:
        expect(parts.stat, v.damage, ShownDice(text));
        break;
      case Stat::Acc:
        expect(parts.stat, v.acc, WholeInt(text));
        break;
      case Stat::Range:
        expect(parts.stat, v.range, ShownRange(text));
        break;
      case Stat::Weight: {
        // Weight is compared as text, with the recorded real formatted the way the caller's
        // separator asks. Without a slash find returns npos and the whole value is taken.
        const std::string_view number = text.substr(0, text.find('/'));
        const std::optional<std::string> recorded =
            v.weight ? std::optional(FormatReal(*v.weight, separator)) : std::nullopt;
        expect(parts.stat, recorded, std::optional<std::string>(number));
        break;
      }
      case Stat::RoF:
        expect(parts.stat, v.rof, ShownRate(text, in, separator));
        break;
      case Stat::Shots:
        expect(parts.stat, v.shots, LeadingInt(text));
        // LeadingInt has cut the count off by now, so what is left must be nothing or an opening
        // bracket.
        if (!text.empty() && !text.starts_with('(')) out += "Shots: no reload marks after count\n";
        break;
      case Stat::ST:
        // What follows the number is ignored, such as a dagger, "M" or the bipod note: "7B† (ST 5
        // on a bipod)" reads as 7.
        expect(parts.stat, v.st, LeadingInt(text));
        break;
      case Stat::Bulk:
        expect(parts.stat, v.bulk, WholeInt(text));
        break;
      case Stat::Rcl:
        expect(parts.stat, v.rcl, WholeInt(text));
        break;
      case Stat::Malf:
        if (text == "Ver.") {
          // "Ver." stands for a recorded 19.
          expect(parts.stat, v.malf, std::optional<std::int64_t>(19));
        } else if (text == "Ver. (Crit.)") {
          // The line shows no number here, so the check is on the range: a recorded -1 passes,
          // while no value or one from 0 to 19 is reported.
          if (!v.malf || (*v.malf >= 0 && *v.malf <= 19)) {
            out += "Malf: recorded " + Shown(v.malf) + " for Ver. (Crit.)\n";
          }
        } else {
          expect(parts.stat, v.malf, WholeInt(text));
        }
        break;
      case Stat::Cost:
        // Without the dollar sign the cost reads as none, so a recorded cost is then reported.
        expect(parts.stat, v.cost, text.starts_with('$') ? WholeInt(text.substr(1)) : std::nullopt);
        break;
      case Stat::LC:
        expect(parts.stat, v.lc, WholeInt(text));
        break;
      case Stat::HP:
        expect(parts.stat, v.hp, WholeInt(text));
        break;
      case Stat::HT:
        expect(parts.stat, v.ht, WholeInt(text));
        break;
      case Stat::DR:
        expect(parts.stat, v.dr, WholeInt(text));
        break;
      case Stat::None:
      case Stat::PRAVST:
        break;
    }
  }
  // A stat the run wrote no line for has no value.
  const std::pair<Stat, bool> recorded[] = {
      {Stat::Damage, v.damage.has_value()}, {Stat::Acc, v.acc.has_value()},
      {Stat::Range, v.range.has_value()},   {Stat::Weight, v.weight.has_value()},
      {Stat::RoF, v.rof.has_value()},       {Stat::Shots, v.shots.has_value()},
      {Stat::ST, v.st.has_value()},         {Stat::Bulk, v.bulk.has_value()},
      {Stat::Rcl, v.rcl.has_value()},       {Stat::Malf, v.malf.has_value()},
      {Stat::Cost, v.cost.has_value()},     {Stat::LC, v.lc.has_value()},
      {Stat::HP, v.hp.has_value()},         {Stat::HT, v.ht.has_value()},
      {Stat::DR, v.dr.has_value()},
  };
  for (const auto& [stat, has] : recorded) {
    if (has && !shown.contains(stat)) out += std::string(FormatOf(stat).label) + ": no line\n";
  }
  return out;
}

}  // namespace ferrovane::testing
