/*
 * Feeds shader and draw code with parameters a test can set directly, with no scene or engine
 * behind them. Some getters read a public field, while others give a fixed answer, in most cases
 * one that leaves a feature off. The structs are linked by plain pointers that they do not own: a
 * draw parameter leads to a matrix list and an index list, a render parameter to a shadow
 * parameter, and these must outlive their use. Skinning and shadows have no flag of their own but
 * follow from whether the pointer is set.
 */
#pragma once
// Render and draw parameters as plain fields, for the 3D shader constants and draws.
#include <array>
#include <vector>

#include "contracts/graphics/render_param.h"

namespace graphics_test {

// Only the matrix can be set; the bias, the light direction and the split boundary stay 0.
struct FakeShadowParam : IRenderShadowParam {
  math3d::SMatrix matrix;
  const math3d::SMatrix* GetMatrix() const override { return &matrix; }
  float GetBias() const override { return 0; }
  float GetLightDirX() const override { return 0; }
  float GetLightDirY() const override { return 0; }
  float GetLightDirZ() const override { return 0; }
  float GetSplitBoundary() const override { return 0; }
};

struct FakeRenderParam : IRenderParam {
  float camera[3] = {0, 0, 0};
  math3d::SMatrix view, projection;
  float nearZ = 0, farZ = 0;
  // Setting this also turns IsShadowMapActive on, and null turns it off.
  const IRenderShadowParam* shadow = nullptr;
  // The sizes can be set on their own: GetZMap returns null whatever they hold, so constants
  // derived from them need no real depth texture.
  int zMapWidth = 0, zMapHeight = 0;
  // Handed out even though GetSoftFogEdgeSwitch stays 0, so a reader must ask the switch
  // separately.
  float softFogEdge = 0;
  // The index is the getter's number less 8: GetRenderValue10 reads renderValues[2]. Value 0 has
  // its own field below.
  float renderValues[5] = {0, 0, 0, 0, 0};  // 8 to 12
  float renderValue0 = 0;
  float lightValues[41] = {};

  float GetCameraX() const override { return camera[0]; }
  float GetCameraY() const override { return camera[1]; }
  float GetCameraZ() const override { return camera[2]; }
  const math3d::SMatrix* GetViewMatrix() const override { return &view; }
  float GetNear() const override { return nearZ; }
  float GetFar() const override { return farZ; }
  const math3d::SMatrix* GetProjectionMatrix() const override { return &projection; }
  int32_t GetTextureFilterLevel() const override { return 1; }
  const IRenderShadowParam* GetShadowParam() const override { return shadow; }
  int32_t GetFogMode() const override { return 0; }
  int32_t GetZMapWidth() const override { return zMapWidth; }
  int32_t GetZMapHeight() const override { return zMapHeight; }
  ITexture* GetZMap() const override { return nullptr; }
  // The one switch fixed at 1; light map, specular and soft fog edge are fixed at 0.
  int32_t GetLightingSwitch() const override { return 1; }
  int32_t GetLightMapSwitch() const override { return 0; }
  int32_t GetSpecularSwitch() const override { return 0; }
  int32_t GetSoftFogEdgeSwitch() const override { return 0; }
  float GetSoftFogEdgeValue() const override { return softFogEdge; }
  bool IsEdgePass() const override { return false; }
  float GetRenderValue8() const override { return renderValues[0]; }
  float GetRenderValue9() const override { return renderValues[1]; }
  float GetRenderValue10() const override { return renderValues[2]; }
  float GetRenderValue11() const override { return renderValues[3]; }
  float GetRenderValue12() const override { return renderValues[4]; }
  int32_t GetViewportWidth() const override { return 0; }
  int32_t GetViewportHeight() const override { return 0; }
  // Index 40 reads the last of the 41 values, while -1 and 41 give 0 instead of reading outside
  // the array.
  float GetLightValue(int32_t index) const override { return index >= 0 && index <= 40 ? lightValues[index] : 0.0f; }
  bool IsShadowMapActive() const override { return shadow != nullptr; }
  float GetRenderValue0() const override { return renderValue0; }
  int32_t GetDebugRenderMode() const override { return 0; }
};

// The two vectors are independent. With two bones and one entry, GetCount is 2 and GetMatrix(1) is
// valid, but GetPaletteEntry(1) is null. Returned pointers lead into the vectors, so fill both
// before handing any out: growth may move the elements.
struct FakeMatrixList : IMatrixList {
  std::vector<math3d::SMatrix> bones;
  std::vector<std::array<float, 8>> entries;  // made palette entries; none: made by the reader
  int32_t GetCount() const override { return int32_t(bones.size()); }
  const math3d::SMatrix* GetMatrix(int32_t i) const override
  {
    return i >= 0 && i < GetCount() ? &bones[size_t(i)] : nullptr;
  }
  const float* GetPaletteEntry(int32_t i) const override
  {
    // Bounded by the entries' own number, not by GetCount. A null tells the reader to make the
    // entry itself from the bone's matrix.
    return i >= 0 && size_t(i) < entries.size() ? entries[size_t(i)].data() : nullptr;
  }
};

struct FakeIndexList : IMatrixIndexList {
  std::vector<int32_t> indexes;
  int32_t GetCount() const override { return int32_t(indexes.size()); }
  // The caller must keep i between 0 and GetCount() - 1; unlike the matrix list, there is no null
  // to answer with.
  int32_t GetIndex(int32_t i) const override { return indexes[size_t(i)]; }
};

// The defaults describe a neutral draw: colours multiplied by 1 with 0 added, full alpha and no
// scrolling. A test changes just the fields whose effect it wants to see. Colour arrays are in R,
// G, B, A order.
struct FakeDrawParam : IDrawParam {
  math3d::SMatrix world;
  // IsSkinned looks at this pointer alone, so a palette without bones still counts as unskinned.
  const IMatrixList* bones = nullptr;
  const IMatrixIndexList* palette = nullptr;
  float mul[4] = {1, 1, 1, 1};
  float add[4] = {0, 0, 0, 0};
  float alpha = 1;
  float uvScroll[2] = {0, 0};
  // Shared by two textures: the first pair goes to GetTextureParam1 and 2, the second pair to the
  // second texture's getters.
  float textureParams[4] = {1, 1, 1, 1};
  float specular[4] = {1, 1, 1, 0};
  float specularStrength = 0;
  float parallax[2] = {0.1f, 0.1f};
  float shaderValue = 0;

  const math3d::SMatrix* GetWorldMatrix() const override { return &world; }
  const IMatrixList* GetMatrixList() const override { return bones; }
  const IMatrixIndexList* GetMatrixIndexList() const override { return palette; }
  bool IsSkinned() const override { return bones != nullptr; }
  // Fixed on, like GetLightingSwitch in FakeRenderParam. Shadow receiving is fixed off, so a
  // shadow set there does not make this draw a receiver.
  bool IsLighting() const override { return true; }
  bool IsShadowReceiver() const override { return false; }
  bool IsDepthMapPass() const override { return false; }
  float GetMulColorR() const override { return mul[0]; }
  float GetMulColorG() const override { return mul[1]; }
  float GetMulColorB() const override { return mul[2]; }
  float GetMulColorA() const override { return mul[3]; }
  float GetAddColorR() const override { return add[0]; }
  float GetAddColorG() const override { return add[1]; }
  float GetAddColorB() const override { return add[2]; }
  float GetAddColorA() const override { return add[3]; }
  float GetAlpha() const override { return alpha; }
  bool IsSkyDome() const override { return false; }
  // All the texture getters return null and HasTexture agrees, whatever textureParams holds.
  ITexture* GetTexture() const override { return nullptr; }
  ITexture* GetSecondTexture() const override { return nullptr; }
  ITexture* GetNormalMap() const override { return nullptr; }
  ITexture* GetSecondNormalMap() const override { return nullptr; }
  ITexture* GetReservedTexture1() const override { return nullptr; }
  ITexture* GetReservedTexture2() const override { return nullptr; }
  ITexture* GetLightMap() const override { return nullptr; }
  bool GetTextureSampler() const override { return false; }
  bool GetSecondTextureSampler() const override { return false; }
  bool GetNormalMapSampler() const override { return false; }
  bool GetSecondNormalMapSampler() const override { return false; }
  bool GetReserved1Sampler() const override { return false; }
  bool GetReserved2Sampler() const override { return false; }
  bool GetLightMapSampler() const override { return false; }
  bool HasTexture() const override { return false; }
  bool IsNormalMapping() const override { return false; }
  float GetParallax1() const override { return parallax[0]; }
  float GetParallax2() const override { return parallax[1]; }
  bool IsEnvMapping() const override { return false; }
  float GetUVScrollU() const override { return uvScroll[0]; }
  float GetUVScrollV() const override { return uvScroll[1]; }
  float GetTextureParam1() const override { return textureParams[0]; }
  float GetTextureParam2() const override { return textureParams[1]; }
  float GetSecondTextureParam1() const override { return textureParams[2]; }
  float GetSecondTextureParam2() const override { return textureParams[3]; }
  float GetSpecularR() const override { return specular[0]; }
  float GetSpecularG() const override { return specular[1]; }
  float GetSpecularB() const override { return specular[2]; }
  float GetSpecularA() const override { return specular[3]; }
  float GetSpecularStrength() const override { return specularStrength; }
  bool IsSoftFogEdge() const override { return false; }
  bool IsEdge() const override { return false; }
  bool IsZOffset() const override { return false; }
  float GetShaderValue() const override { return shaderValue; }
  // Zero doubles as "none": the default and negative numbers report no value, although
  // GetShaderValue still returns them, while 0.5 reports one.
  bool HasShaderValue() const override { return shaderValue > 0; }
};

}  // namespace graphics_test
