// A scroll bar's or list box's record in the parts save data over arbitrary bytes: the
// first byte selects the control (vertical bar, horizontal bar, list box) and the
// save-data version. The loaded control is then updated twice (the rebuild and the layout
// read the loaded values; the list box's scroll bar child follows in the second), dumped
// and saved again.
#include "fuzz/control_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static constexpr int32_t kTypes[] = {2, 3, 5};
  static const fuzz::PrepareParts prepare = [](auto& table, auto&) {
    for (int32_t linked : {40, 41}) table.GetOrCreateComponent(linked)->SetType(5, 1);
  };
  return fuzz::RunControlRecord(data, size, kTypes, true, 2, prepare);
}
