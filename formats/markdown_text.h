#pragma once

// Text made safe for one line of Markdown, as every Markdown this program
// writes (a statblock's export, a table of many designs) has it: the
// characters that would start markup are escaped with '\', line breaks
// become blanks.

#include <string>
#include <string_view>

namespace ferrovane {

void AppendMarkdownText(std::string& out, std::string_view text);

std::string MarkdownText(std::string_view text);

}  // namespace ferrovane
