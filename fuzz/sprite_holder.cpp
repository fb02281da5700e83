// A plain part's sprite holder record (clip flag, slot count, each slot's kind and
// record) over arbitrary bytes: the first byte selects the save-data version 12..18. The
// loaded holder is then updated, drawn, hit and saved again. 3D layers get their plug-ins
// from the 3D engine's plug-in library core.
#include <cstddef>
#include <cstdint>

#include "engine3d/core/plugin_library.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/sprite_holder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  parts::sprites::Set3DPluginLibrary(&engine3d::core::ProcessPlugins());
  auto* holder = new parts::sprites::CLLParts(1, nullptr);
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  holder->Load(12 + data[0] % 7, in);
  const parts::core::SDrawState state(1280, 720);
  holder->SetState(3, true);
  holder->Update(true, state, 0.0f, 0.0f);
  holder->Draw();
  holder->HitTest(3, 3, 2, state, true);
  fileimage::CFileImageMaker out;
  holder->Save(out);
  holder->Release();
  return 0;
}
