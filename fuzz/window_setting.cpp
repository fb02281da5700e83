// The window settings reader ("WindowSetting.sav") over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "shell/window/window_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  korv40::CWindowSetting setting;
  setting.FromBytes(data, size);
  return 0;
}
