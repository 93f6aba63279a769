#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "design/design_inputs.h"
#include "design/statblock.h"

namespace ferrovane::cli {

enum class OutputFormat { Text, Markdown, Json, Jsonl, Csv };

// Writes the statblocks of one command in the format asked for. Text: each
// headed "# NAME" and followed by a blank line when there are several.
// Markdown: a blank line between them. JSON: one object, or an array of them
// when there are several. JSONL: one object a line.
class StatblockWriter {
 public:
  StatblockWriter(std::ostream& out, OutputFormat format, bool several)
      : out_(out), format_(format), several_(several) {}
  StatblockWriter(const StatblockWriter&) = delete;
  StatblockWriter& operator=(const StatblockWriter&) = delete;

  void Write(std::string_view name, const Statblock& statblock, const DesignInputs& inputs);
  // A design object already made, for JSON and JSONL.
  void WriteObject(const nlohmann::ordered_json& object);
  // The text WriteObject writes for the object without what goes between
  // objects, so that it can be made on another thread; and that text written.
  std::string ObjectText(const nlohmann::ordered_json& object) const;
  void WriteObjectText(std::string_view text);
  // Ends the output; to be called once, after the last statblock.
  void Finish();

 private:
  std::ostream& out_;
  OutputFormat format_;
  bool several_;
  std::size_t written_ = 0;
};

}  // namespace ferrovane::cli
