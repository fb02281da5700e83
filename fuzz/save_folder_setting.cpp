// The save-folder choice ("InstallInfo\SaveFolderSetting.ini") over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "shell/folders/korv4x_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  korv40::CSaveFolderSetting setting;
  // The range is checked only for bytes the reader accepted; an accepted choice outside 0..2
  // traps, which ends the run as a crash.
  if (setting.FromBytes(data, size) && (setting.GetChoice() < 0 || setting.GetChoice() > 2)) __builtin_trap();
  return 0;
}
