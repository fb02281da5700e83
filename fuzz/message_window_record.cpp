// The message window's record in the parts save data over arbitrary bytes: loaded into a
// window part (its model applied and the whole text shown), then updated once, dumped and
// saved again.
#include "fuzz/control_fuzz_common.h"
#include "parts/controls/message_window_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static constexpr int32_t kTypes[] = {parts::controls::kMessageWindowViewType};
  return fuzz::RunControlRecord(data, size, kTypes, false);
}
