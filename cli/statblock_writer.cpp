#include "cli/statblock_writer.h"

#include "formats/statblock_export.h"

namespace ferrovane::cli {

void StatblockWriter::Separate(std::string& out) const {
  switch (row_.sequence) {
    case Sequence::BlankLineBetween:
      if (written_ > 0) out += '\n';
      break;
    case Sequence::JsonArray:
      if (several_) out += written_ == 0 ? "[\n  " : ",\n  ";
      break;
    case Sequence::Headed:
    case Sequence::OneALine:
      break;
  }
}

void StatblockWriter::Write(std::string_view name, const Statblock& statblock,
                            const DesignInputs& inputs) {
  buffer_.clear();
  Separate(buffer_);
  const bool headed = row_.sequence == Sequence::Headed && several_;
  if (headed) {
    buffer_ += "# ";
    buffer_ += name;
    buffer_ += '\n';
  }
  const bool element = row_.sequence == Sequence::JsonArray && several_;
  row_.write(buffer_, {statblock, inputs}, element ? 1 : 0);
  if (headed) buffer_ += '\n';
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  ++written_;
}

std::string StatblockWriter::ObjectText(const Statblock& statblock, const DesignInputs& inputs,
                                        const std::function<void(JsonWriter&)>& more) const {
  std::string out;
  const bool lines = row_.sequence == Sequence::OneALine;
  const bool element = !lines && several_;
  {
    JsonWriter json(out, lines ? JsonWriter::Layout::Compact : JsonWriter::Layout::Indented,
                    element ? 1 : 0);
    WriteStatblockJson(json, statblock, inputs, more);
  }
  if (!element) out += '\n';
  return out;
}

void StatblockWriter::WriteObjectText(std::string_view text) {
  buffer_.clear();
  Separate(buffer_);
  buffer_ += text;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  ++written_;
}

void StatblockWriter::Finish() {
  if (row_.sequence != Sequence::JsonArray || !several_) return;
  out_ << (written_ == 0 ? "[]\n" : "\n]\n");
}

}  // namespace ferrovane::cli
