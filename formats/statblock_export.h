#pragma once

// A statblock written out for other programs: plain text, Markdown or JSON,
// all taken from the parts the run recorded beside its lines. The catalogue
// of formats (formats/statblock_formats.h) names them and picks the writer.

#include <cstdint>
#include <functional>
#include <string>

#include "design/design_inputs.h"
#include "design/statblock.h"
#include "formats/json_writer.h"

namespace ferrovane {

// The statblock as the run wrote it: every line followed by '\n'.
std::string StatblockText(const Statblock& statblock);

// A heading for the header, the main lines (each followed by its variant
// lines) as a two-column table, the notes as a list, and the error of a run
// that stopped.
std::string StatblockMarkdown(const Statblock& statblock);

// A statblock beside the one pinned to compare with: a heading naming both,
// their main and variant lines paired by label in a table of the label, the
// pinned value and the current value, the rows that differ in bold; then the
// notes of each, and the error of a run that stopped.
std::string SideBySideMarkdown(const Statblock& pinned, const Statblock& current);

// The layout of the JSON outputs, their "format" member: the schema
// docs/ferrovane.schema.json describes it; a change that a reader of the
// layout before would misread gives it a new number.
inline constexpr std::int64_t kJsonFormat = 1;

// One object: format, name, tl, lines, stats, variants, notes, values, error, inputs,
// written into `json`; `more` may add members at its end. Texts are copied as
// they are (bytes that are not UTF-8 written as U+FFFD).
void WriteStatblockJson(JsonWriter& json, const Statblock& statblock, const DesignInputs& inputs,
                        const std::function<void(JsonWriter&)>& more = {});

}  // namespace ferrovane
