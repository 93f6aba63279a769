#include "formats/statblock_export.h"

#include <string_view>

namespace ferrovane {

namespace {

using Json = nlohmann::ordered_json;

Json InputsJson(const DesignInputs& inputs) {
  Json out = Json::object();
  for (const ControlSpec& spec : kControls) {
    VisitField(spec, inputs, [&](const auto& value) { out[std::string(spec.name)] = value; });
  }
  return out;
}

// Text made safe for one line of Markdown: the characters that would start
// markup are escaped, line breaks become blanks.
std::string MarkdownText(std::string_view text) {
  static constexpr std::string_view kMarkup = "\\`*_[]<>|";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      out += ' ';
      continue;
    }
    if (kMarkup.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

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

Json StatblockJson(const Statblock& statblock, const DesignInputs& inputs) {
  const StatblockLines& lines = statblock.lines;
  Json out;
  out["name"] = lines.Name();
  out["tl"] = lines.TL();
  out["lines"] = Json::array();
  out["stats"] = Json::object();
  out["variants"] = Json::array();
  out["notes"] = Json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out["lines"].push_back(lines[i]);
    const LineParts parts = lines.Parts(i);
    switch (parts.kind) {
      case LineKind::Main:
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
      case LineKind::Header:
      case LineKind::Separator:
        break;
    }
  }
  out["error"] = statblock.error ? Json(*statblock.error) : Json(nullptr);
  out["inputs"] = InputsJson(inputs);
  return out;
}

std::string ExportStatblock(const Statblock& statblock, const DesignInputs& inputs,
                            ExportFormat format) {
  switch (format) {
    case ExportFormat::Text:
      return StatblockText(statblock);
    case ExportFormat::Markdown:
      return StatblockMarkdown(statblock);
    case ExportFormat::Json:
      return StatblockJson(statblock, inputs).dump(2, ' ', false, Json::error_handler_t::replace) +
             "\n";
  }
  return {};
}

}  // namespace ferrovane
