#pragma once
// Grows anti-aliased glyph coverage by a radius in pixels, for bold and edged text. A
// pixel of coverage c > 0 is read as its centre lying 1/2 - c pixels outside the glyph's
// edge (inside when that is negative); the glyph grown by a disc of radius r then covers
// pixel p by c(q) + r - |p - q|, the best over the pixels q around p that have coverage,
// clamped to 0..1. Along a straight edge this is the exact coverage of the grown glyph;
// the result never has less coverage than the source and grows with the radius.
#include <cstdint>
#include <vector>

namespace textsurface {

class CCoverageGrowth {
public:
  // Grows the w x h coverage at `src` (rows `srcPitch` bytes apart) by `radius` pixels
  // into the (w + 2 margin) x (h + 2 margin) area at `dst` (rows `dstPitch` apart), the
  // source pixel (x, y) landing on (x + margin, y + margin). The radius is taken as 0 to
  // `margin`; every byte of the area is written.
  void Grow(const uint8_t* src, int srcPitch, int w, int h, float radius, int margin, uint8_t* dst, int dstPitch);

private:
  // One neighbour of the disc: its offset and what it adds to the coverage, in 255ths.
  struct Step {
    int dx, dy;
    int add;
  };
  void BuildSteps(float radius, int margin);

  std::vector<Step> m_steps;
  float m_stepsRadius = -1.0f;
  int m_stepsMargin = -1;
  // The source with the margin around it, and the result, in rows of the area's width.
  std::vector<uint8_t> m_in;
  std::vector<uint8_t> m_out;
};

}  // namespace textsurface
