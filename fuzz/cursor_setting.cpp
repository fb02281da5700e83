// The cursor settings reader ("MouseCursorSetting.sav") over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "shell/ostrel/mouse_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ostrel::CursorSettings settings;
  ostrel::ReadCursorSettings({data, size}, settings);
  return 0;
}
