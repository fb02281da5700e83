// Fuzz entry point: compiled scenario functions ("SF  " entries).
#include <cstddef>
#include <cstdint>
#include <span>

#include "scenario/advengine/function_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  advengine::CFunctionSyntax f;
  if (f.ReadCompiled(std::span<const uint8_t>(data, size))) {
    // Every line index goes to all three getters without first asking what the line holds; the
    // results are dropped, as only a crash or sanitizer report counts.
    for (int i = 0; i < f.GetLineCount(); ++i) {
      f.GetLineText(i);
      f.GetMessageText(i);
      f.GetIfStringArgument(i);
    }
    f.GetAttribute("bgm");
  }
  return 0;
}
