#pragma once
// What the 3D and filter shaders find in their constant buffers, register by register
// (a register is four floats; matrices go in transposed, one column per register, which
// is what a std140 mat4 reads). Every buffer is zero before it is filled.
#include <cstdint>
#include <vector>

#include "contracts/graphics/render_param.h"
#include "contracts/graphics/shader_param.h"

namespace glrenderer {

namespace constants3d {
constexpr int kRendererVertexBytes = 4592;
constexpr int kRendererPixelBytes = 192;
constexpr int kShadowVertexBytes = 4160;
constexpr int kShadowPixelBytes = 16;
constexpr int kFilterVertexBytes = 16;
constexpr int kFilterPixelBytes = 512;
// Two registers per bone; the buffers have room for this many.
constexpr int kMaxBones = 128;
constexpr int kRendererPaletteRegister = 31;
constexpr int kShadowPaletteRegister = 4;
}  // namespace constants3d

// A buffer's floats, four per register.
class CConstantImage {
public:
  explicit CConstantImage(int bytes) : m_floats(size_t(bytes) / 4, 0.0f) {}
  void Set(int reg, float x, float y = 0.0f, float z = 0.0f, float w = 0.0f);
  void SetTransposed(int reg, const math3d::SMatrix& m);
  const float* Register(int reg) const { return &m_floats[size_t(reg) * 4]; }
  int GetRegisterCount() const { return int(m_floats.size() / 4); }
  const void* Data() const { return m_floats.data(); }
  // Zeroes the registers from `reg` on (an image kept from draw to draw).
  void ZeroFrom(int reg);

private:
  std::vector<float> m_floats;
};

// False when the palette names a bone outside the skeleton or is longer than the buffer
// holds; nothing is written then past what was already written.
bool WriteBonePalette(const IDrawParam& draw, CConstantImage* image, int firstRegister);

bool FillShadowConstants(const IRenderParam& render, const IDrawParam& draw, const IShaderParam& shader,
                         float alphaTestReference, CConstantImage* vertex, CConstantImage* pixel);
// False when the shadow mode asks for a shadow light the frame does not have, or the
// palette is refused.
bool FillRendererConstants(const IRenderParam& render, const IDrawParam& draw, const IShaderParam& shader,
                           float alphaTestReference, float specularPower, CConstantImage* vertex,
                           CConstantImage* pixel);

// (2 / width, -2 / height, -1, 1): pixel coordinates to clip space.
void FillFilterVertexConstants(float width, float height, CConstantImage* vertex);
void FillBlurConstants(bool wide, int taps, bool horizontal, int width, int height, CConstantImage* pixel);
void FillDepthOfFieldConstants(float p1, float p2, float p3, float p4, float width, CConstantImage* pixel);
void FillSSAOConstants(float fieldOfView, int a, int b, float s1, float s2, float s3, float turns, float inner,
                       float outer, float nearZ, float farZ, CConstantImage* pixel);
void FillBicubicConstants(int sourceWidth, int sourceHeight, CConstantImage* pixel);

}  // namespace glrenderer
