/*
 * Copies text byte by byte, so UTF-8 sequences pass through whole; "a|b" comes out as "a\|b", and
 * a "\r\n" pair leaves two blanks.
 */
#include "formats/markdown_text.h"

namespace ferrovane {

void AppendMarkdownText(std::string& out, std::string_view text) {
  static constexpr std::string_view kMarkup = "\\`*_[]<>|";
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      out += ' ';
      continue;
    }
    if (kMarkup.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
}

std::string MarkdownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMarkdownText(out, text);
  return out;
}

}  // namespace ferrovane
