/*
 * Copies the text byte by byte, writing backslashes and line breaks as two-character escapes.
 */
#include "platform/text/line_escape.h"

namespace platform::text {

std::string EscapeForLine(std::string_view utf8)
{
  std::string r;
  r.reserve(utf8.size() + 8);
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    // Skips the CR of a pair; its LF then writes the one escape.
    if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      r += "\\n";
    } else if (c == '\\') {
      r += "\\\\";
    } else {
      r.push_back(c);
    }
  }
  return r;
}

}  // namespace platform::text
