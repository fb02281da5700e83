// Flat animation files through the reader, then every name and key they hold through the
// lookups a player makes, so that what a damaged file leaves behind is walked too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/flat/flat_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Kept for the run; the decoder holds its factory.
  static IDecodeCG* decoder = [] {
    const auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
    return static_cast<IDecodeCG*>(new decodecg::CDecodeCG(factory.Get()));
  }();
  auto* flat = new parts::flat::CFlatData;
  const bool ok = flat->Read({data, size}, decoder);
  std::vector<std::string> names;
  flat->GetCGNameList(names);
  int32_t width = 0, height = 0;
  for (const std::string& name : names) flat->GetImageSize(name, width, height);
  if (ok) {
    flat->GetDebugText();
    flat->FindLabelFrame("label");
    // The frames a player shows lie in 0..end frame (and the walk stops at 4096), from
    // just before each layer's start.
    if (const auto* main = flat->GetMainTimeLine())
      for (const auto* layer : main->GetLayers()) {
        const int32_t first = std::max<int32_t>(layer->GetStartFrame(), 1) - 1;
        for (int32_t frame = first; frame <= main->GetEndFrame() && frame < 4096; ++frame)
          if (layer->HasKey(frame) && flat->FindSurface(layer->GetItemName())) flat->GetStopMotion(layer->GetItemName());
      }
  }
  flat->Release();
  return 0;
}
