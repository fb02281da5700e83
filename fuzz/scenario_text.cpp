// Fuzz entry point: scenario text. Every function the text names is loaded and its
// statements built; each statement is queried.
#include <cstddef>
#include <cstdint>
#include <span>

#include "scenario/advengine/function_names.h"
#include "scenario/advengine/function_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::span<const char> text(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : advengine::GetFunctionNamesOfText(text)) {
    advengine::CFunctionSyntax f;
    if (!f.ParseText(text, name)) continue;
    advengine::CToken failing;
    std::string error;
    f.HasIf();
    f.ParseStatements(failing, error);
    for (int i = 0; i < f.GetLineCount(); ++i) {
      f.GetLineText(i);
      f.GetCallName(i);
      f.GetIfValue(i);
    }
    f.GetAttribute("bgm");
  }
  return 0;
}
