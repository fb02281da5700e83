#include <algorithm>
#include <cstddef>

#include "media/movie/reconstruction.h"

namespace movie {
namespace {

inline uint8_t Clamp(int v, int low, int high) { return static_cast<uint8_t>(std::clamp(v, low, high)); }

}  // namespace

bool FrameToBgra(const CFrame& frame, uint8_t* pixels, int pitch, int width, int height)
{
  const int w = frame.m_width, h = frame.m_height;
  // Nothing to show: say so instead of reporting a drawn frame.
  if (w < 16 || h < 16 || width <= 0 || height <= 0) return false;
  const int cw = w / 2, ch = h / 2;
  const int cols = std::min(w, width), rows = std::min(h, height);
  for (int j = 0; j < rows; ++j) {
    uint8_t* out = pixels + static_cast<std::ptrdiff_t>(j) * pitch;
    const int16_t* luma = frame.m_y.data() + static_cast<size_t>(j) * w;
    // Chroma rows ch and ch + 1 repeat the last chroma row.
    const int cj = j < ch ? j : (j < ch + 2 ? ch - 1 : -1);
    const int16_t* cb = cj >= 0 ? frame.m_cb.data() + static_cast<size_t>(cj) * cw : nullptr;
    const int16_t* cr = cj >= 0 ? frame.m_cr.data() + static_cast<size_t>(cj) * cw : nullptr;
    // Three spans instead of a test per pixel: chroma, its two repeated columns, none.
    const int withChroma = cb ? std::min(cols, cw + 2) : 0;
    const int direct = std::min(withChroma, cw);
    for (int i = 0; i < direct; ++i, out += 4) {
      out[0] = Clamp(luma[i], 16, 235);
      out[1] = Clamp(cb[i], 16, 240);
      out[2] = Clamp(cr[i], 16, 240);
      out[3] = 255;
    }
    for (int i = direct; i < withChroma; ++i, out += 4) {
      out[0] = Clamp(luma[i], 16, 235);
      out[1] = Clamp(cb[cw - 1], 16, 240);
      out[2] = Clamp(cr[cw - 1], 16, 240);
      out[3] = 255;
    }
    for (int i = withChroma; i < cols; ++i, out += 4) {
      out[0] = Clamp(luma[i], 16, 235);
      out[1] = 0;
      out[2] = 0;
      out[3] = 255;
    }
  }
  return true;
}

}  // namespace movie
