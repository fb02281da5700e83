#pragma once
// What one frame of an effect draws, worked out on the CPU: the vertices of its two
// buffers and the steps that draw them. The effects fill a plan; the transition uploads
// and draws it, and tests read it directly.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace viewtrans {

// Pre-transformed 2D vertex in target pixels, 28 bytes (element codes 0, 4, 6).
struct TransitionVertex {
  float x = 0, y = 0, z = 0.5f, rhw = 1.0f;
  uint32_t color = 0xFFFFFFFF;  // 0xAARRGGBB
  float u = 0, v = 0;
};
static_assert(sizeof(TransitionVertex) == 28);

constexpr float kParkedPosition = -1024.0f;
constexpr float kDegree = 0.017453292f;

inline uint32_t WhiteWithAlpha(uint32_t alpha) { return (alpha & 0xFF) << 24 | 0xFFFFFF; }
// Truncation toward zero that stays inside +-2^30 (NaN gives 0): the progress is not
// clamped, and a far-out value must not overflow the integer geometry built from it.
int Truncate(float value);
// clamp(trunc(255 p), 0, 255)
int AlphaOf(float progress);

enum class Picture { Old, New };  // destination texture, source texture
enum class Primitive { Strip, List };

struct DrawStep {
  Picture picture = Picture::Old;
  int buffer = 0;
  int filter = 0;  // sampler filter index: 0 point, 1 linear
  bool blended = false;
  Primitive primitive = Primitive::Strip;
};

struct FrameInput {
  int width = 0;
  int height = 0;
  float progress = 0;
};

struct FramePlan {
  std::vector<TransitionVertex> buffers[2];
  std::vector<DrawStep> steps;
};

// A vertex at (x, y) with texture coordinates x / W and y / H.
TransitionVertex ScreenVertex(float x, float y, int width, int height, uint32_t color = 0xFFFFFFFF);
// A parked vertex, out of sight.
TransitionVertex ParkedVertex();
// The strip (0, 0), (W, 0), (0, H), (W, H) with texture coordinates 0..1.
void FullScreenQuad(int width, int height, uint32_t color, std::vector<TransitionVertex>* out);
// The strip over [x0, x1] x [y0, y1] showing the whole picture.
void StretchedQuad(float x0, float y0, float x1, float y1, std::vector<TransitionVertex>* out);
// Fills `out` up to `count` with parked vertices.
void ParkRest(std::size_t count, std::vector<TransitionVertex>* out);

// The opaque screen quad step for the picture in buffer 1.
DrawStep ScreenQuadStep(Picture picture);

// Subtracts 0.5 from every position when the device samples at pixel corners.
void ApplyHalfPixel(std::vector<TransitionVertex>* vertices);

}  // namespace viewtrans
