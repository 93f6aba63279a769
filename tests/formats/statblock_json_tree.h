/*
 * Builds one JSON value from a statblock and the inputs it was run from. StatblockJson walks the
 * lines once, sorting them by kind into stats, variants and notes, then hands over to ValuesJson
 * and InputsJson for the nested objects. The ordered JSON type keeps members as they were
 * inserted, so the order of the statements is the order of the dumped text, and moving one changes
 * the bytes.
 */
#pragma once

// The statblock's JSON object built as a tree of nlohmann::json, member by
// member, as the export was first written: the oracle the JSON writer is held
// to, byte for byte, through the library's own dump.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "design/design_inputs.h"
#include "design/statblock.h"
#include "formats/design_code.h"

namespace ferrovane::testing {

using Json = nlohmann::ordered_json;

// Members follow the order of kControls. The generic lambda takes each field in its own type, so
// text becomes a JSON string and a number stays a number.
inline Json InputsJson(const DesignInputs& inputs) {
  Json out = Json::object();
  for (const ControlSpec& spec : kControls) {
    VisitField(spec, inputs, [&](const auto& value) { out[std::string(spec.name())] = value; });
  }
  return out;
}

// An empty optional adds no member at all, so a number that was not recorded is absent rather than
// null or zero.
template <typename T>
inline void PutValue(Json& out, Stat stat, const std::optional<T>& value) {
  if (value) out[std::string(FormatOf(stat).label)] = *value;
}

// The numbers of the main lines by their label, only those the run recorded.
inline Json ValuesJson(const StatValues& values) {
  Json out = Json::object();
  if (values.damage)
    out["Damage"] = {{"dice", values.damage->count}, {"adds", values.damage->adds}};
  PutValue(out, Stat::Acc, values.acc);
  if (values.range) out["Range"] = {{"half", values.range->half}, {"max", values.range->max}};
  PutValue(out, Stat::Weight, values.weight);
  PutValue(out, Stat::RoF, values.rof);
  PutValue(out, Stat::Shots, values.shots);
  PutValue(out, Stat::ST, values.st);
  PutValue(out, Stat::Bulk, values.bulk);
  PutValue(out, Stat::Rcl, values.rcl);
  PutValue(out, Stat::Malf, values.malf);
  PutValue(out, Stat::Cost, values.cost);
  PutValue(out, Stat::LC, values.lc);
  PutValue(out, Stat::HP, values.hp);
  PutValue(out, Stat::HT, values.ht);
  PutValue(out, Stat::DR, values.dr);
  return out;
}

inline Json StatblockJson(const Statblock& statblock, const DesignInputs& inputs) {
  const StatblockLines& lines = statblock.lines;
  Json out;
  out["format"] = 1;
  out["name"] = lines.Name();
  out["tl"] = lines.TL();
  // The four containers are made before the loop: this fixes their place in the output and leaves
  // them as [] or {} when no line fills them.
  out["lines"] = Json::array();
  out["stats"] = Json::object();
  out["variants"] = Json::array();
  out["notes"] = Json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out["lines"].push_back(lines[i]);
    const LineParts parts = lines.Parts(i);
    switch (parts.kind) {
      case LineKind::Main:
        // Should a label come twice, the later value replaces the earlier but keeps its place.
        out["stats"][std::string(parts.label)] = parts.value;
        break;
      case LineKind::Variant:
        out["variants"].push_back({{"parent", FormatOf(parts.stat).label},
                                   {"label", parts.label},
                                   {"value", parts.value}});
        break;
      case LineKind::Note:
        out["notes"].push_back(lines[i]);
        break;
      // These add nothing beyond their text, already pushed to "lines" above the switch.
      case LineKind::Header:
      case LineKind::Separator:
        break;
    }
  }
  out["values"] = ValuesJson(statblock.values);
  // Unlike the members of "values", this one is written even when empty, as null.
  out["error"] = statblock.error ? Json(*statblock.error) : Json(nullptr);
  out["inputs"] = InputsJson(inputs);
  out["code"] = DesignCode(inputs);
  return out;
}

}  // namespace ferrovane::testing
