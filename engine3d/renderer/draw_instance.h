#pragma once
// What the 3D view draws: drawables (`CDrawInstance`), the frame's list of them in draw
// order, and the per-draw parameters (`CDrawParam`) a drawable hands the shader selection
// and the graphics engine.
#include <cstdint>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/render_param.h"

namespace engine3d::renderer {

class CRenderer;

// The parts of a frame, in the order the view draws them.
enum DrawPass : int32_t {
  kPassOpaque = 0,
  kPassEdge = 1,
  kPassDepthPrime = 2,  // depth only, before the transparent passes
  kPassDepthMap = 3,
  kPassTransparent = 4,
  kPassAdditive = 5,
  kPassOverlay = 6,  // drawn without depth
};

// Depth of the drawables drawn after every other transparent one (round shadows, effects).
inline constexpr float kDrawLastDepth = -3.4028235e38f;
// Depth of drawables whose depth plays no part (line lists).
inline constexpr float kNoDepth = 3.4028235e38f;

class CDrawInstance {
public:
  // Draws what belongs to the pass; true when nothing is to be drawn, false only on failure.
  virtual bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* graph) = 0;
  virtual bool IsTransparent() const = 0;
  // View depth ordering transparent drawables: greater is farther, drawn first.
  virtual float GetDepth() const = 0;
  // Key 0 (light map) and key 1 (texture) group opaque drawables; 0 = no key. Keys are
  // stable 32-bit ids of device objects, never addresses.
  virtual uint32_t GetSortKey(int32_t which) const = 0;
  virtual ~CDrawInstance() = default;
};

// True when a is drawn before b: opaque before transparent; transparent farther first;
// opaque by light-map key when both have one and they differ, else by texture key. Not a
// strict weak order (a zero light-map key falls back to the texture key), so only the
// list's merge sort, which asks no more than "does the later go first", may use it.
bool DrawInstanceLess(const CDrawInstance& a, const CDrawInstance& b);

// The frame's drawables in collection order until sorted; owns none of them. Keeps its
// sort buffer from frame to frame.
class CDrawInstanceList {
public:
  void Add(CDrawInstance* drawable) { m_entries.push_back(drawable); }
  void Clear() { m_entries.clear(); }
  // Stable: drawables that compare equal keep their collection order.
  void Sort();
  // Every entry in list order; stops at the first failure. True for an empty list.
  bool DrawAll(int32_t pass, CRenderer* renderer, IGraphEngine* graph);

  size_t GetSize() const { return m_entries.size(); }
  CDrawInstance* Get(size_t index) const { return m_entries[index]; }

private:
  std::vector<CDrawInstance*> m_entries;
  std::vector<CDrawInstance*> m_buffer;  // (n + 1) / 2 entries while sorting
};

// The per-draw values of one draw, built on the stack with these defaults and filled by
// the drawable. Textures and lists are references owned elsewhere.
class CDrawParam final : public IDrawParam {
public:
  // One per texture field, in the order texture, second texture, normal map, second
  // normal map, reserved 1, reserved 2, light map.
  enum Sampler {
    kTextureSampler,
    kSecondTextureSampler,
    kNormalMapSampler,
    kSecondNormalMapSampler,
    kReserved1Sampler,
    kReserved2Sampler,
    kLightMapSampler,
    kSamplerCount
  };

  void SetWorldMatrix(const math3d::SMatrix& matrix) { world = matrix; }

  const math3d::SMatrix* GetWorldMatrix() const override { return &world; }
  const IMatrixList* GetMatrixList() const override { return matrixList; }
  const IMatrixIndexList* GetMatrixIndexList() const override { return matrixIndexList; }
  bool IsSkinned() const override { return skinning; }
  bool IsLighting() const override { return lighting; }
  bool IsShadowReceiver() const override { return shadowReceiver; }
  bool IsDepthMapPass() const override { return depthMapPass; }
  float GetMulColorR() const override { return mulColor[0]; }
  float GetMulColorG() const override { return mulColor[1]; }
  float GetMulColorB() const override { return mulColor[2]; }
  float GetMulColorA() const override { return mulColor[3]; }
  float GetAddColorR() const override { return addColor[0]; }
  float GetAddColorG() const override { return addColor[1]; }
  float GetAddColorB() const override { return addColor[2]; }
  float GetAddColorA() const override { return addColor[3]; }
  float GetAlpha() const override { return alpha; }
  bool IsSkyDome() const override { return skyDome; }
  ITexture* GetTexture() const override { return texture; }
  ITexture* GetSecondTexture() const override { return secondTexture; }
  ITexture* GetNormalMap() const override { return normalMap; }
  ITexture* GetSecondNormalMap() const override { return secondNormalMap; }
  ITexture* GetReservedTexture1() const override { return reservedTexture1; }
  ITexture* GetReservedTexture2() const override { return reservedTexture2; }
  ITexture* GetLightMap() const override { return lightMap; }
  bool GetTextureSampler() const override { return samplers[kTextureSampler]; }
  bool GetSecondTextureSampler() const override { return samplers[kSecondTextureSampler]; }
  bool GetNormalMapSampler() const override { return samplers[kNormalMapSampler]; }
  bool GetSecondNormalMapSampler() const override { return samplers[kSecondNormalMapSampler]; }
  bool GetReserved1Sampler() const override { return samplers[kReserved1Sampler]; }
  bool GetReserved2Sampler() const override { return samplers[kReserved2Sampler]; }
  bool GetLightMapSampler() const override { return samplers[kLightMapSampler]; }
  bool HasTexture() const override { return texture != nullptr; }
  bool IsNormalMapping() const override { return normalMapping; }
  float GetParallax1() const override { return parallax[0]; }
  float GetParallax2() const override { return parallax[1]; }
  bool IsEnvMapping() const override { return envMapping; }
  float GetUVScrollU() const override { return uvScroll[0]; }
  float GetUVScrollV() const override { return uvScroll[1]; }
  float GetTextureParam1() const override { return textureParam[0]; }
  float GetTextureParam2() const override { return textureParam[1]; }
  float GetSecondTextureParam1() const override { return secondTextureParam[0]; }
  float GetSecondTextureParam2() const override { return secondTextureParam[1]; }
  float GetSpecularR() const override { return specular[0]; }
  float GetSpecularG() const override { return specular[1]; }
  float GetSpecularB() const override { return specular[2]; }
  float GetSpecularA() const override { return specular[3]; }
  float GetSpecularStrength() const override { return specularStrength; }
  bool IsSoftFogEdge() const override { return softFogEdge; }
  bool IsEdge() const override { return edge; }
  bool IsZOffset() const override { return zOffset; }
  float GetShaderValue() const override { return shaderValue; }
  bool HasShaderValue() const override { return shaderValue > 0.0f; }

  math3d::SMatrix world;
  const IMatrixList* matrixList = nullptr;
  const IMatrixIndexList* matrixIndexList = nullptr;
  bool skinning = false;
  bool lighting = true;
  bool shadowReceiver = false;
  bool depthMapPass = false;
  float mulColor[4] = {1, 1, 1, 1};
  float addColor[4] = {0, 0, 0, 0};
  float alpha = 1.0f;
  bool skyDome = false;
  ITexture* texture = nullptr;
  ITexture* secondTexture = nullptr;
  ITexture* normalMap = nullptr;
  ITexture* secondNormalMap = nullptr;
  ITexture* reservedTexture1 = nullptr;  // part of the record; the renderer never sets them
  ITexture* reservedTexture2 = nullptr;
  ITexture* lightMap = nullptr;
  bool samplers[kSamplerCount] = {};
  bool normalMapping = false;
  float parallax[2] = {0.1f, 0.1f};
  bool envMapping = false;
  float uvScroll[2] = {0, 0};
  float textureParam[2] = {1, 1};
  float secondTextureParam[2] = {1, 1};
  float specular[4] = {1, 1, 1, 0};
  float specularStrength = 0.0f;
  bool softFogEdge = false;
  bool edge = false;
  bool zOffset = false;
  float shaderValue = 0.0f;  // above 0: the grayscale feature
};

}  // namespace engine3d::renderer
