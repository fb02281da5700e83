// A text box's or spin box's record in the parts save data over arbitrary bytes: the
// first byte selects the control and the save-data version. The loaded control is then
// updated once (its rebuild and layout read the loaded values), dumped and saved again.
#include "fuzz/control_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static constexpr int32_t kTypes[] = {4, 11};
  return fuzz::RunControlRecord(data, size, kTypes);
}
