#pragma once

// A statblock written out for other programs: plain text, Markdown or JSON,
// all taken from the parts the run recorded beside its lines.

#include <nlohmann/json.hpp>
#include <string>

#include "design/design_inputs.h"
#include "design/statblock.h"

namespace ferrovane {

enum class ExportFormat { Text, Markdown, Json };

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

// One object: name, tl, lines, stats, variants, notes, values, error, inputs. Texts
// are copied as they are; dump it with nlohmann::json::error_handler_t::replace
// where a text may not be UTF-8, as ExportStatblock does.
nlohmann::ordered_json StatblockJson(const Statblock& statblock, const DesignInputs& inputs);

// Text, Markdown or the JSON object dumped with an indent of 2 and a final '\n'.
std::string ExportStatblock(const Statblock& statblock, const DesignInputs& inputs,
                            ExportFormat format);

}  // namespace ferrovane
