// A multi-line text box's record in the parts save data over arbitrary bytes: the first
// byte selects the save-data version. The loaded box is then updated once (its rebuild and
// layout read the loaded values, the bars take the scroll positions), dumped and saved again.
#include "fuzz/control_fuzz_common.h"
#include "parts/controls/multi_text_box_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static constexpr int32_t kTypes[] = {parts::controls::kMultiTextBoxViewType};
  return fuzz::RunControlRecord(data, size, kTypes);
}
