#pragma once
// One decoded picture: unclamped 16-bit samples in 4:2:0, sizes raised to whole macroblocks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace movie {

struct CFrame {
  int m_width = 0;   // aligned to 16
  int m_height = 0;  // aligned to 16
  std::vector<int16_t> m_y;
  std::vector<int16_t> m_cb;
  std::vector<int16_t> m_cr;
  // Set by the decoding thread on a frame the drawing side may already hold in its map.
  std::atomic<bool> m_displayable{false};
  bool m_reference = false;  // held by the picture decoder; not to be reused

  // Sizes the planes for a picture of width x height, every sample 0, both flags clear.
  void Setup(int width, int height);
  // The same for a frame the picture decoder is about to fill, which writes every sample
  // (those it cannot decode as 0): the samples are cleared only when the size changes.
  void Prepare(int width, int height);
};

inline int AlignTo16(int v) { return (v + 15) & ~15; }

}  // namespace movie
