#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

#include "cli/cli_commands.h"
#include "design/design_inputs.h"
#include "design/statblock.h"

namespace ferrovane::cli {

// Writes the statblocks of one command in the format asked for: in text each
// headed "# NAME" and followed by a blank line when there are several.
class StatblockWriter {
 public:
  StatblockWriter(std::ostream& out, OutputFormat format, bool several)
      : out_(out), format_(format), several_(several) {}
  StatblockWriter(const StatblockWriter&) = delete;
  StatblockWriter& operator=(const StatblockWriter&) = delete;

  void Write(std::string_view name, const Statblock& statblock, const DesignInputs& inputs);
  // Ends the output; to be called once, after the last statblock.
  void Finish();

 private:
  std::ostream& out_;
  OutputFormat format_;
  bool several_;
  std::size_t written_ = 0;
};

}  // namespace ferrovane::cli
