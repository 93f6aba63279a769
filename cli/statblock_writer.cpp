#include "cli/statblock_writer.h"

namespace ferrovane::cli {

void StatblockWriter::Write(std::string_view name, const Statblock& statblock,
                            const DesignInputs&) {
  if (several_) out_ << "# " << name << '\n';
  out_ << statblock.lines.Text();
  if (several_) out_ << '\n';
  ++written_;
}

void StatblockWriter::Finish() {}

}  // namespace ferrovane::cli
