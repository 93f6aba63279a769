#include "cli/statblock_writer.h"

#include <string>

#include "formats/statblock_export.h"

namespace ferrovane::cli {

namespace {

std::string Dump(const nlohmann::ordered_json& object, int indent) {
  return object.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The object's dump as an element of an array dumped with an indent of 2:
// every line indented by 2 more. A line end inside a string is written "\n",
// so every line end of the dump is between values.
std::string AsElement(const nlohmann::ordered_json& object) {
  const std::string dump = Dump(object, 2);
  std::string out = "  ";
  for (char c : dump) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out;
}

}  // namespace

void StatblockWriter::Write(std::string_view name, const Statblock& statblock,
                            const DesignInputs& inputs) {
  switch (format_) {
    case OutputFormat::Json:
    case OutputFormat::Jsonl:
      WriteObject(StatblockJson(statblock, inputs));
      return;
    case OutputFormat::Markdown:
      if (written_ > 0) out_ << '\n';
      out_ << StatblockMarkdown(statblock);
      break;
    case OutputFormat::Text:
    case OutputFormat::Csv:
      if (several_) out_ << "# " << name << '\n';
      out_ << statblock.lines.Text();
      if (several_) out_ << '\n';
      break;
  }
  ++written_;
}

void StatblockWriter::WriteObject(const nlohmann::ordered_json& object) {
  WriteObjectText(ObjectText(object));
}

std::string StatblockWriter::ObjectText(const nlohmann::ordered_json& object) const {
  if (format_ == OutputFormat::Jsonl) return Dump(object, -1) + '\n';
  if (!several_) return Dump(object, 2) + '\n';
  return AsElement(object);
}

void StatblockWriter::WriteObjectText(std::string_view text) {
  if (format_ == OutputFormat::Json && several_) out_ << (written_ == 0 ? "[\n" : ",\n");
  out_ << text;
  ++written_;
}

void StatblockWriter::Finish() {
  if (format_ != OutputFormat::Json || !several_) return;
  out_ << (written_ == 0 ? "[]\n" : "\n]\n");
}

}  // namespace ferrovane::cli
