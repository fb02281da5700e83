// Format texts may be built by game programs: any text with any arguments must render
// without touching memory it should not, and never past the per-conversion limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/format/format.h"
#include "foundation/format/string_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out;
  TryFormat(out, text, 42);
  TryFormat(out, text, -1, 2.5f, "word");
  TryFormat(out, text, 3, 1.25, std::string("abc"), 7u, nullptr);
  ReplaceAll(text, {{"\\", "\\\\"}, {"\n", "\\n"}, {"\"", "\\\""}});
  int i = 0;
  float f = 0;
  const std::string copy(text);
  StringToInt(copy, i);
  StringToFloat(copy, f);
  return 0;
}
