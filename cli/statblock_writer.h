#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "design/design_inputs.h"
#include "design/statblock.h"
#include "formats/json_writer.h"
#include "formats/statblock_formats.h"

namespace ferrovane::cli {

// Writes the statblocks of one command in the format asked for, each by the
// format's writer, one after another as the format's sequence has them: text
// each headed "# NAME" and followed by a blank line when there are several;
// Markdown a blank line between them; JSON one object, or an array of them
// when there are several; JSONL one object a line. The text of each is made
// in one buffer kept from one statblock to the next; JSON is gathered into
// a block written out whenever it holds kBlock bytes, and by Flush.
class StatblockWriter {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  StatblockWriter(std::ostream& out, StatblockFormat format, bool several)
      : out_(out), row_(FormatRow(format)), several_(several) {}
  StatblockWriter(const StatblockWriter&) = delete;
  StatblockWriter& operator=(const StatblockWriter&) = delete;

  void Write(std::string_view name, const Statblock& statblock, const DesignInputs& inputs);
  // For JSON and JSONL: the text of a design object, `more` adding members
  // at its end, without what goes between objects, so that it can be made on
  // another thread; and that text written.
  std::string ObjectText(const Statblock& statblock, const DesignInputs& inputs,
                         const std::function<void(JsonWriter&)>& more) const;
  void WriteObjectText(std::string_view text);
  // Writes out and flushes all written so far, so that a message to
  // standard error comes after it.
  void Flush();
  // Ends the output; to be called once, after the last statblock.
  void Finish();

 private:
  bool Json() const;
  // What goes before the next statblock, and the indent of an element.
  std::string_view Separator() const;
  // The JSON of a statblock written at the end of the block.
  void AppendObject(const Statblock& statblock, const DesignInputs& inputs);
  // Room for `size` more bytes at the end of the block's text.
  char* BlockRoom(std::size_t size);
  void WriteBlockIf(bool now);

  std::ostream& out_;
  const StatblockFormatRow& row_;
  bool several_;
  std::size_t written_ = 0;
  std::string buffer_;
  // The block's room, kept as long as it grew (a text is written into it
  // without filling it first), and the length of the text it holds.
  std::string block_;
  std::size_t blockText_ = 0;
};

}  // namespace ferrovane::cli
