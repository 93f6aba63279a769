#pragma once

// File names as they are shown: a name is the file's own bytes, which need
// be neither UTF-8 nor free of line breaks.

#include <string>
#include <string_view>

namespace ferrovane {

// The name as UTF-8 text of one line that tells every name from every
// other: its UTF-8 characters as they are, but every byte that is not part
// of one and every control character (C0, DEL, C1) written as \xHH (of each
// byte, in lower case), and a backslash as \\. So "a\xff.design", a name
// whose fourth byte is not UTF-8, is never shown as "a\u{fffd}.design" or
// as the name that holds those four characters.
std::string DisplayFileName(std::string_view name);

}  // namespace ferrovane
