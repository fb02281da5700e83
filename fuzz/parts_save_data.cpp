// The parts save data as the program hands it over, over arbitrary bytes: the first byte
// selects a whole-state array loaded into a scene (bit 0 clear) or a one-part array loaded
// into part 5 (bit 0 set); the rest are the int array's elements in memory order. What
// loads is updated once and saved again. A whole-state array with bit 1 set is loaded
// through the inflate worker instead, which here takes arrays of any size and is read
// while it inflates: it must refuse every array the one-call inflate refuses.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/feldor/inflate_ahead.h"
#include "parts/core/scene/save_data.h"
#include "parts/core/scene/save_streams.h"
#include "parts/core/scene/scene.h"
#include "testsupport/parts/fake_parts_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  std::vector<int32_t> packed((size - 1) / 4);
  if (!packed.empty()) std::memcpy(packed.data(), data + 1, packed.size() * 4);
  std::vector<uint8_t> stream;
  const bool unpacked = parts::core::UnpackSaveData(packed, stream);
  if (data[0] % 4 == 2) {
    static feldor::CInflateWorker worker;
    worker.SetMinBytes(1);
    testsupport::parts::FakePartsHost host;
    parts::core::CGUIScene scene(host, nullptr);
    if (parts::core::LoadPackedScene(scene, packed, &worker) && !unpacked) __builtin_trap();
    return 0;
  }
  if (!unpacked) return 0;
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIScene scene(host, nullptr);
  const bool loaded =
      data[0] % 2 == 0 ? parts::core::LoadSceneStream(scene, stream) : parts::core::LoadPartStream(scene, 5, stream);
  if (!loaded) return 0;
  scene.Update({16}, {});
  std::vector<uint8_t> again;
  parts::core::SaveSceneStream(scene, &parts::core::IsPartSaveTarget, again);
  return 0;
}
