#pragma once
// What a 3D draw hands the graphics engine besides its shader record: the frame-wide
// parameters of the 3D renderer and the per-draw parameters. The engine reads them when
// it fills the 3D shader constants; both are implemented by the 3D engine. Matrices are
// row-major with row vectors (math3d).
#include <cstdint>

#include "contracts/graphics/graph_engine.h"
#include "foundation/math3d/math3d.h"

// One shadow split: the light's view-projection and what the shadow lookup needs.
class IRenderShadowParam {
public:
  virtual const math3d::SMatrix* GetMatrix() const = 0;
  virtual float GetBias() const = 0;
  virtual float GetLightDirX() const = 0;
  virtual float GetLightDirY() const = 0;
  virtual float GetLightDirZ() const = 0;
  virtual float GetSplitBoundary() const = 0;
  virtual ~IRenderShadowParam() = default;
};

class IRenderParam {
public:
  virtual float GetCameraX() const = 0;
  virtual float GetCameraY() const = 0;
  virtual float GetCameraZ() const = 0;
  virtual const math3d::SMatrix* GetViewMatrix() const = 0;
  virtual float GetNear() const = 0;
  virtual float GetFar() const = 0;
  virtual const math3d::SMatrix* GetProjectionMatrix() const = 0;
  virtual int32_t GetTextureFilterLevel() const = 0;
  // Null when the frame has no shadow light.
  virtual const IRenderShadowParam* GetShadowParam() const = 0;
  virtual int32_t GetFogMode() const = 0;
  virtual int32_t GetZMapWidth() const = 0;
  virtual int32_t GetZMapHeight() const = 0;
  virtual ITexture* GetZMap() const = 0;
  virtual int32_t GetLightingSwitch() const = 0;
  virtual int32_t GetLightMapSwitch() const = 0;
  virtual int32_t GetSpecularSwitch() const = 0;
  virtual int32_t GetSoftFogEdgeSwitch() const = 0;
  virtual float GetSoftFogEdgeValue() const = 0;
  virtual bool IsEdgePass() const = 0;
  virtual float GetRenderValue8() const = 0;
  virtual float GetRenderValue9() const = 0;
  virtual float GetRenderValue10() const = 0;
  virtual float GetRenderValue11() const = 0;
  virtual float GetRenderValue12() const = 0;
  virtual int32_t GetViewportWidth() const = 0;
  virtual int32_t GetViewportHeight() const = 0;
  // Entries 0..40 of the light parameters; 0 for any other index or without lights.
  virtual float GetLightValue(int32_t index) const = 0;
  virtual bool IsShadowMapActive() const = 0;
  virtual float GetRenderValue0() const = 0;
  virtual int32_t GetDebugRenderMode() const = 0;
  virtual ~IRenderParam() = default;
};

// The palette entry the skinning shaders take for one bone matrix: the rotation as a
// quaternion (x, y, z, w), then the dual part 0.5 (t q) of the translation t (the
// matrix's bottom row), so that q + e (dual) is the rigid transform.
inline void BonePaletteEntry(const math3d::SMatrix& bone, float (&out)[8])
{
  math3d::SQuaternion q;
  math3d::MatrixToQuaternion(bone, q);
  const float tx = bone.m[3][0], ty = bone.m[3][1], tz = bone.m[3][2];
  out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
  out[4] = 0.5f * (tx * q.w + ty * q.z - tz * q.y);
  out[5] = 0.5f * (ty * q.w - tx * q.z + tz * q.x);
  out[6] = 0.5f * (tx * q.y - ty * q.x + tz * q.w);
  out[7] = -0.5f * (tx * q.x + ty * q.y + tz * q.z);
}

// The bone matrices of a skinned draw.
class IMatrixList {
public:
  virtual int32_t GetCount() const = 0;
  virtual const math3d::SMatrix* GetMatrix(int32_t index) const = 0;
  // The palette entry of bone `index` (BonePaletteEntry) when the list keeps them made
  // for the frame, so that the draws of every pass share them; null when the reader is
  // to make it from the matrix.
  virtual const float* GetPaletteEntry(int32_t) const { return nullptr; }
  virtual ~IMatrixList() = default;
};

// The bone palette of one face pack: palette position to bone index.
class IMatrixIndexList {
public:
  virtual int32_t GetCount() const = 0;
  virtual int32_t GetIndex(int32_t position) const = 0;
  virtual ~IMatrixIndexList() = default;
};

class IDrawParam {
public:
  virtual const math3d::SMatrix* GetWorldMatrix() const = 0;
  virtual const IMatrixList* GetMatrixList() const = 0;
  virtual const IMatrixIndexList* GetMatrixIndexList() const = 0;
  virtual bool IsSkinned() const = 0;
  virtual bool IsLighting() const = 0;
  virtual bool IsShadowReceiver() const = 0;
  virtual bool IsDepthMapPass() const = 0;
  virtual float GetMulColorR() const = 0;
  virtual float GetMulColorG() const = 0;
  virtual float GetMulColorB() const = 0;
  virtual float GetMulColorA() const = 0;
  virtual float GetAddColorR() const = 0;
  virtual float GetAddColorG() const = 0;
  virtual float GetAddColorB() const = 0;
  virtual float GetAddColorA() const = 0;
  virtual float GetAlpha() const = 0;
  virtual bool IsSkyDome() const = 0;
  virtual ITexture* GetTexture() const = 0;
  virtual ITexture* GetSecondTexture() const = 0;
  virtual ITexture* GetNormalMap() const = 0;
  virtual ITexture* GetSecondNormalMap() const = 0;
  virtual ITexture* GetReservedTexture1() const = 0;
  virtual ITexture* GetReservedTexture2() const = 0;
  virtual ITexture* GetLightMap() const = 0;
  virtual bool GetTextureSampler() const = 0;
  virtual bool GetSecondTextureSampler() const = 0;
  virtual bool GetNormalMapSampler() const = 0;
  virtual bool GetSecondNormalMapSampler() const = 0;
  virtual bool GetReserved1Sampler() const = 0;
  virtual bool GetReserved2Sampler() const = 0;
  virtual bool GetLightMapSampler() const = 0;
  virtual bool HasTexture() const = 0;
  virtual bool IsNormalMapping() const = 0;
  virtual float GetParallax1() const = 0;
  virtual float GetParallax2() const = 0;
  virtual bool IsEnvMapping() const = 0;
  virtual float GetUVScrollU() const = 0;
  virtual float GetUVScrollV() const = 0;
  virtual float GetTextureParam1() const = 0;
  virtual float GetTextureParam2() const = 0;
  virtual float GetSecondTextureParam1() const = 0;
  virtual float GetSecondTextureParam2() const = 0;
  virtual float GetSpecularR() const = 0;
  virtual float GetSpecularG() const = 0;
  virtual float GetSpecularB() const = 0;
  virtual float GetSpecularA() const = 0;
  virtual float GetSpecularStrength() const = 0;
  virtual bool IsSoftFogEdge() const = 0;
  virtual bool IsEdge() const = 0;
  virtual bool IsZOffset() const = 0;
  virtual float GetShaderValue() const = 0;
  virtual bool HasShaderValue() const = 0;
  virtual ~IDrawParam() = default;
};
