#pragma once

// Statblocks handed whole from one program to another, over a pipe: every
// line with the kind, the stat and the parts the run recorded for it, and
// the message of a run that stopped. Texts go byte for byte, whatever their
// encoding.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "design/statblock.h"

namespace ferrovane::print {

// Appends one statblock to `out`.
void WriteStatblock(std::string& out, const Statblock& statblock);

class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every statblock of a stream WriteStatblock wrote, in order; throws
// StreamError where the stream is cut short or not one it wrote.
std::vector<Statblock> ReadStatblocks(std::string_view stream);

}  // namespace ferrovane::print
