// An activity text (".pact") from outside: any bytes must give an activity or a refusal,
// never a crash, a hang or unbounded memory. A text that loads is written back and loaded
// again, saved in the scene's save data and loaded from it, and merged as the file of an
// activity restored from a record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "datafiles/mainex/main_ex_file.h"
#include "parts/core/scene/save_streams.h"
#include "parts/core/scene/scene.h"
#include "testsupport/parts/fake_parts_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MainEXFile_Init();
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIScene scene(host, nullptr);
  parts::core::CActivityData loaded;
  const std::span<const uint8_t> bytes(data, size);
  if (loaded.LoadText(bytes, &scene)) {
    std::string text;
    if (loaded.DumpText(text, &scene)) scene.CreateActivityFromData("again", text);
    std::vector<uint8_t> stream;
    if (parts::core::SaveSceneStream(scene, nullptr, stream)) parts::core::LoadSceneStream(scene, stream);
  }
  parts::core::CActivityData restored;
  restored.AddName("A", 5);
  restored.RemoveName("B");
  restored.MergeFromFile(bytes, &scene);
  std::vector<int32_t> values;
  restored.CloseParts(scene, values);
  scene.Clear();
  MainEXFile_Term();
  return 0;
}
