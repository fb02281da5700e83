/*
 * Turns a string into quoted definition text in one pass over its bytes, QuoteDumpString adding
 * the outer quotes to what EscapeDumpString returns.
 */
#include "parts/core/tree/dump_escape.h"

#include "foundation/common/path_text.h"

namespace parts::core {

std::string EscapeDumpString(const std::string& text)
{
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The pair 0x83 0x5C is copied whole, so its 0x5C is not doubled; a lead byte at the very end
    // is copied alone.
    if (common::IsSjisLeadByte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string QuoteDumpString(const std::string& text)
{
  // Appended piece by piece: GCC 12 misreads the operator+ form at -O3.
  std::string out = "\"";
  out += EscapeDumpString(text);
  out += '"';
  return out;
}

}  // namespace parts::core
