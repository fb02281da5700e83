// The two screenshot settings files ("ScreenshotFolderPath.sav", "ScreenshotSaveType.sav")
// over arbitrary bytes; each input is read as both.
#include <cstddef>
#include <cstdint>

#include "shell/folders/screenshot_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  korv40::CScreenshotFolderPath path;
  if (path.FromBytes(data, size) && path.GetFolder().size() >= size) __builtin_trap();
  korv40::CScreenshotSaveType::FromBytes(data, size);
  return 0;
}
