// Fuzz entry point: breakpoint condition texts, parsed and evaluated without a machine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devtools/debugger/breakpoint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The condition dialog hands over at most this many bytes.
  if (size > debugger::CDialogBPConfig::kTextLimit) return 0;
  debugger::CBreakPoint point(0, 0, 0);
  point.SetMode(debugger::kConditionTrue);
  point.SetCondition(std::string(reinterpret_cast<const char*>(data), size));
  point.CheckValidity(nullptr);
  point.IsHit(nullptr);
  return 0;
}
