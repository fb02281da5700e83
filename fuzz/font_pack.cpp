// Fuzz entry point: bitmap font packs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/textsurface/font_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  textsurface::CExternalFontPack pack;
  pack.OpenBytes(std::vector<uint8_t>(data, data + size));
  // Walk whatever the parse stored, as the renderer would.
  std::vector<uint8_t> bits;
  for (int font = 0; font < int(pack.Fonts().size()) && font < 4; ++font) {
    for (int wanted : {0, 48, 1 << 30}) {
      const int pixel = pack.GetNearestSize(font, wanted);
      int width = 0;
      for (int code : {0x20, 0x41, 0x43, 0xA1, 0x8140, 0x889F, 0xEFFC}) {
        pack.GetGlyphWidth(font, pixel, code, width);
        pack.GetGlyphBits(font, pixel, code, width, bits);
      }
    }
  }
  return 0;
}
