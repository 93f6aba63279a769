#pragma once

// The design code: a design as one line of text, "ferrovane:1." followed by
// base64url characters (letters, digits, '-' and '_'), safe to paste into a
// chat, a forum or a link. It carries the controls whose values differ from
// the start values, compressed with zlib, with the compressed length before
// them and a CRC-32 of both after them, so that a code cut short or with a
// character changed is refused rather than read as another design.
//
// A code depends only on the design's inputs: the same inputs give the same
// code whether they come from a file, the form or the command line, and a
// text is carried as a design file writes it (a line break as a blank), so
// that a design file and the code of its inputs read to the same inputs.
//
// This is the one reader of design codes: it gives the verdict the reader of
// design files gives, a DesignFile, its error without a line number. zlib
// (libz.so.1) is loaded the first time a code is read or written; where it
// cannot be, both throw std::runtime_error.

#include <string>
#include <string_view>

#include "design/design_inputs.h"
#include "formats/design_file.h"

namespace ferrovane {

// What every design code starts with, the scheme of its URI.
inline constexpr std::string_view kDesignCodeScheme = "ferrovane:";

// Whether the text is meant as a design code: whether it starts with the
// scheme. Only a prefix is looked at, so that a program can tell a code from
// a file's name before anything of the code is read; "./ferrovane:x" names
// a file.
constexpr bool IsDesignCode(std::string_view text) {
  return text.starts_with(kDesignCodeScheme);
}

// The design code of the inputs.
std::string DesignCode(const DesignInputs& inputs);

// Reads a design code whole: the start values with the code's controls set,
// every control named in table order (as a file the window saves names
// them). A code that is empty, of an unknown version, not base64url,
// truncated, altered, that inflates past kMaxDesignFileSize or holds no
// design is refused: `error` says so ("truncated: ...", "altered: ...") and
// `inputs` and `named` are the start values and nothing.
DesignFile ReadDesignCode(std::string_view code);

// The layers of a code, for the tests and the fuzz target: the records of
// the controls that differ from the start values, as a code compresses them;
// a code around any records; and a code around any bytes taken for the
// compressed records.
std::string DesignCodeRecords(const DesignInputs& inputs);
std::string DesignCodeOfRecords(std::string_view records);
std::string DesignCodeOfCompressed(std::string_view compressed);

}  // namespace ferrovane
