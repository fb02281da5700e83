// A layout box's, panel's or form's record in the parts save data over arbitrary bytes:
// the first byte selects the control and the save-data version. The loaded control, with
// two children under it, is then updated once (its rebuild and layout read the loaded
// values), dumped and saved again.
#include "fuzz/control_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static constexpr int32_t kTypes[] = {8, 12, 13};
  static const fuzz::PrepareParts prepare = [](auto& table, auto& part) {
    for (int32_t child : {40, 41}) {
      table.GetOrCreateComponent(child)->SetType(child == 40 ? 8 : 12, 1);
      if (part.GetTreeUnit().AttachChild(child)) part.GetModel().AddChild(child);
    }
  };
  return fuzz::RunControlRecord(data, size, kTypes, true, 1, prepare);
}
