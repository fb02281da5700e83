/*
 * Formats into a 1024-byte stack buffer first and allocates a larger string only when the text
 * does not fit.
 */
#include "vm/machine/text.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/common/sjis.h"

namespace korv43vm {

std::string FormatText(const char* utf8Format, ...)
{
  const char* format = common::SJIS(utf8Format);
  char buffer[1024];
  va_list args;
  va_start(args, utf8Format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return std::string();
  if (size_t(n) < sizeof buffer) return std::string(buffer, size_t(n));
  std::string out(size_t(n) + 1, '\0');
  // The first pass used up args, so the list is started again.
  va_start(args, utf8Format);
  std::vsnprintf(out.data(), out.size(), format, args);
  va_end(args);
  out.resize(size_t(n));
  return out;
}

}  // namespace korv43vm
