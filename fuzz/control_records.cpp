// A control's record in the parts save data over arbitrary bytes: the first byte selects
// the control (button, check box, combo box, radio-button box) and the save-data version.
// The loaded control is then updated once (its rebuild and layout read the loaded values),
// dumped and saved again.
#include "fuzz/control_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static constexpr int32_t kTypes[] = {0, 1, 6, 9};
  static const fuzz::PrepareParts prepare = [](auto& table, auto&) {
    for (int32_t member : {40, 41}) table.GetOrCreateComponent(member)->SetType(1, 1);
  };
  return fuzz::RunControlRecord(data, size, kTypes, true, 1, prepare);
}
