/*
 * Writes statblocks to a stream by two paths. Text and Markdown are made in buffer_ and go out at
 * once; JSON is gathered in block_, up to blockText_, and goes out in large pieces. Both count in
 * written_, from which Separator tells what must precede the next statblock, so the separator has
 * to be taken before the count goes up. Finish must come last, as it empties the block and closes
 * an array.
 */
#include "cli/statblock_writer.h"

#include <cstring>

#include "formats/statblock_export.h"

namespace ferrovane::cli {

bool StatblockWriter::Json() const {
  return row_.sequence == Sequence::JsonArray || row_.sequence == Sequence::OneALine;
}

std::string_view StatblockWriter::Separator() const {
  switch (row_.sequence) {
    case Sequence::BlankLineBetween:
      return written_ > 0 ? "\n" : "";
    case Sequence::JsonArray:
      if (several_) return written_ == 0 ? "[\n  " : ",\n  ";
      return "";
    case Sequence::Headed:
    case Sequence::OneALine:
      return "";
  }
  return "";
}

char* StatblockWriter::BlockRoom(std::size_t size) {
  // The size of block_ is its room, not its text, so the caller moves blockText_ on after writing.
  // A resize may move the block: a pointer got earlier is then dead.
  if (block_.size() - blockText_ < size) block_.resize(blockText_ + size + kBlock);
  return block_.data() + blockText_;
}

void StatblockWriter::WriteBlockIf(bool now) {
  if (blockText_ == 0 || (blockText_ < kBlock && !now)) return;
  out_.write(block_.data(), static_cast<std::streamsize>(blockText_));
  blockText_ = 0;
}

void StatblockWriter::AppendObject(const Statblock& statblock, const DesignInputs& inputs) {
  const std::string_view separator = Separator();
  std::memcpy(BlockRoom(separator.size()), separator.data(), separator.size());
  blockText_ += separator.size();
  const bool lines = row_.sequence == Sequence::OneALine;
  const bool element = !lines && several_;
  {
    JsonWriter json(block_, blockText_,
                    lines ? JsonWriter::Layout::Compact : JsonWriter::Layout::Indented,
                    element ? 1 : 0);
    WriteStatblockJson(json, statblock, inputs);
    blockText_ = json.TextEnd();
  }
  // An array element gets no line end here: the next separator, or Finish, supplies it.
  if (!element) *BlockRoom(1) = '\n';
  blockText_ += element ? 0 : 1;
  ++written_;
}

void StatblockWriter::Write(std::string_view name, const Statblock& statblock,
                            const DesignInputs& inputs) {
  if (Json()) {
    AppendObject(statblock, inputs);
    WriteBlockIf(false);
    return;
  }
  buffer_ = Separator();
  const bool headed = row_.sequence == Sequence::Headed && several_;
  if (headed) {
    buffer_ += "# ";
    buffer_ += name;
    buffer_ += '\n';
  }
  row_.write(buffer_, {statblock, inputs}, 0);
  if (headed) buffer_ += '\n';
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  ++written_;
}

std::string StatblockWriter::ObjectText(const Statblock& statblock, const DesignInputs& inputs,
                                        const std::function<void(JsonWriter&)>& more) const {
  // Of the members this reads only row_ and several_, which stay as constructed. The separator is
  // left to WriteObjectText, since it depends on how many came before.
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
  const std::string_view separator = Separator();
  char* const at = BlockRoom(separator.size() + text.size());
  std::memcpy(at, separator.data(), separator.size());
  std::memcpy(at + separator.size(), text.data(), text.size());
  blockText_ += separator.size() + text.size();
  ++written_;
  WriteBlockIf(false);
}

void StatblockWriter::Flush() {
  WriteBlockIf(true);
  out_.flush();
}

void StatblockWriter::Finish() {
  // The block goes first, or the closing bracket would overtake its objects. With none written no
  // bracket was opened, so the empty array is written whole.
  WriteBlockIf(true);
  if (row_.sequence != Sequence::JsonArray || !several_) return;
  out_ << (written_ == 0 ? "[]\n" : "\n]\n");
}

}  // namespace ferrovane::cli
