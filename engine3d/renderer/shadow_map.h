#pragma once
// Shadow maps. CSplitShadowMap keeps one CShadowMap per depth split of the camera's view
// (one split). Each frame a split fits a light-space view and projection to its casters'
// bounding sphere (method 0) or to the camera frustum slice between two depths (method
// 1), the casters draw the moments of their light depth into the RG16F shadow texture
// (cleared to 1), and the texture is blurred with five taps; the blurred map and the
// shadow matrix (light view x light projection x texture bias) are what the scene reads.
// A map also owns the 32-segment disc of round shadows and a 128 x 128 debug sprite.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/geometry/camera.h"
#include "engine3d/models/sphere.h"
#include "engine3d/renderer/blur_buffer.h"
#include "engine3d/renderer/cassor_model.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/post_device.h"
#include "engine3d/renderer/scene_parts.h"
#include "engine3d/renderer/screen_sprite.h"
#include "engine3d/renderer/shadow_caster.h"

namespace engine3d::renderer {

// Left-handed look-at: z = normalise(target - eye), x = normalise(up x z), y = z x x;
// rows (x.x, y.x, z.x, 0), (x.y, y.y, z.y, 0), (x.z, y.z, z.z, 0), (-x.eye, -y.eye, -z.eye, 1).
math3d::SMatrix MakeLookAtMatrix(const math3d::S3D& eye, const math3d::S3D& target, const math3d::S3D& up);
// The inverse of an affine matrix: the upper 3 x 3 inverted, the translation row taken
// back through it, fourth column (0, 0, 0, 1).
math3d::SMatrix InverseAffine(const math3d::SMatrix& m);
// Clip space to texture space with the half-texel term: rows (0.5, 0, 0, 0),
// (0, -0.5, 0, 0), (0, 0, 1, 0), (0.5 + 0.5 / width, 0.5 + 0.5 / height, 0, 1).
math3d::SMatrix ShadowTextureBias(int32_t width, int32_t height);

// The camera data a split is fitted to.
struct SShadowCamera {
  math3d::S3D position;
  math3d::S3D forward;
  math3d::SMatrix view;
  geometry::CProjection projection;
  math3d::S3D lightDirection;  // as the model holds it; maps normalise their copy
};
// The camera of the model's settings: position, forward axis (row 2 of the camera's axes),
// view matrix, projection and light direction.
SShadowCamera ShadowCameraOf(const SSceneSettings& settings);

inline constexpr int32_t kDiscSegments = 32;
inline constexpr int32_t kShadowDebugSpriteSide = 128;

class CShadowMap final : public IShadowCasterTarget {
public:
  CShadowMap(IGraphEngine& graph, IPostDevice& device, ISceneOwner& owner)
      : m_graph(graph), m_device(device), m_owner(owner)
  {
  }
  ~CShadowMap() { Release(); }
  CShadowMap(const CShadowMap&) = delete;
  CShadowMap& operator=(const CShadowMap&) = delete;

  bool Create(int32_t sizeLevel);
  // Ends an open pass first.
  void Release();
  // Rewrites the debug sprite, the disc and the blur buffer's sprite where a device
  // reset dropped their contents.
  bool RefreshSprites();

  // The frame's camera data and the split's two values (value 2 is the near offset).
  void SetCamera(const SShadowCamera& camera, int32_t splitValue1, float nearOffset);
  // Method 0: the casters' bounding sphere.
  void FitSphere(const models::CSphereVolumeList& casters);
  // Method 1: the camera frustum between post-projection depths a and b.
  void FitFrustum(float nearBoundary, float farBoundary);

  // False without a texture or when already in a pass; clears to white and depth 1 with
  // depth test and write on.
  bool BeginPass();
  // False when not in a pass; blurs the drawn map.
  bool EndPass();
  // The caster shader for a draw with the light's matrices; alpha-tested at 192 when the
  // draw has a base texture, which is bound to stage 0.
  bool SetupCasterShader(const math3d::SMatrix& world, bool skinned, const IMatrixList* matrices,
                         const IMatrixIndexList* indices, const CDrawParam* draw) override;
  // The disc under `world` through the caster shader.
  bool DrawRoundShadow(const math3d::SMatrix& world) override;
  // The unblurred map as a 128 x 128 sprite at the top-left corner.
  bool DrawDebugSprite();

  bool IsCreated() const { return m_created; }
  bool IsInPass() const { return m_inPass; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetSizeLevel() const { return m_sizeLevel; }
  IRenderTexture* GetShadowTexture() const { return m_shadowTexture; }
  // The blurred map the scene samples.
  IRenderTexture* GetBlurredTexture() const { return m_blur.GetResult(); }
  const math3d::SMatrix& GetTextureBias() const { return m_textureBias; }
  const math3d::SMatrix& GetLightView() const { return m_lightView; }
  const math3d::SMatrix& GetLightProjection() const { return m_lightProjection; }
  const math3d::SMatrix& GetShadowMatrix() const { return m_shadowMatrix; }
  const math3d::S3D& GetLightDirection() const { return m_lightDirection; }
  float GetNearOffset() const { return m_nearOffset; }
  IVertexBuffer* GetDiscVertices() const { return m_discVertices; }
  IIndexBuffer* GetDiscIndices() const { return m_discIndices; }

private:
  bool WriteDisc();
  void UpdateShadowMatrix();

  IGraphEngine& m_graph;
  IPostDevice& m_device;
  ISceneOwner& m_owner;
  bool m_created = false;
  IRenderTexture* m_shadowTexture = nullptr;  // one reference
  int32_t m_width = 1024;
  int32_t m_height = 1024;
  int32_t m_sizeLevel = 2;
  CBlurBuffer m_blur;
  math3d::S3D m_cameraPosition;
  math3d::S3D m_cameraForward;
  math3d::SMatrix m_cameraView;
  geometry::CProjection m_cameraProjection;
  math3d::SMatrix m_textureBias;
  math3d::S3D m_lightDirection;
  math3d::SMatrix m_lightView;
  math3d::SMatrix m_lightProjection;
  math3d::SMatrix m_shadowMatrix;
  int32_t m_splitValue1 = 0;  // carried, not read
  float m_nearOffset = 1.0f;
  bool m_inPass = false;
  IViewport* m_viewport = nullptr;  // made with the map, not drawn with
  IVertexBuffer* m_discVertices = nullptr;
  IIndexBuffer* m_discIndices = nullptr;
  int32_t m_discSegments = kDiscSegments;
  CSprite m_debugSprite;
};

class CSplitShadowMap {
public:
  CSplitShadowMap(IGraphEngine& graph, IPostDevice& device, ISceneOwner& owner)
      : m_graph(graph), m_device(device), m_owner(owner)
  {
  }

  // Drops the maps and makes one split of the size level; false (and no map) on failure.
  bool Create(int32_t sizeLevel);
  void Release() { m_maps.clear(); }
  bool RefreshSprites();

  void SetCamera(const SShadowCamera& camera) { m_camera = camera; }
  // The model's per-split values of the split set up next; value 2's bits are read as a
  // float (the near offset of frustum fitting).
  void SetSplitValues(int32_t value1, int32_t value2);
  // Copies the camera data and the split values into map i and fits it: method 0 by
  // the casters' sphere, 1 by the frustum between the boundaries; false for any other
  // method or an index outside the maps.
  bool SetupSplit(int32_t index, int32_t method, const models::CSphereVolumeList& casters, float nearBoundary,
                  float farBoundary);
  bool BeginSplit(int32_t index);
  bool EndSplit(int32_t index);
  // The frame's shadow build from the model: every split set up, drawn by `drawCasters`
  // and blurred; false at the first step that fails.
  bool Build(const SSceneSettings& settings, const models::CSphereVolumeList& casters,
             const std::function<bool(CShadowMap& map)>& drawCasters);

  // Split 0's shadow matrix, the identity without a map.
  math3d::SMatrix GetShadowMatrix() const;
  size_t GetCount() const { return m_maps.size(); }
  CShadowMap* GetMap(size_t index) const { return index < m_maps.size() ? m_maps[index].get() : nullptr; }
  int32_t GetSizeLevel() const { return m_sizeLevel; }

private:
  IGraphEngine& m_graph;
  IPostDevice& m_device;
  ISceneOwner& m_owner;
  std::vector<std::unique_ptr<CShadowMap>> m_maps;
  int32_t m_sizeLevel = 1;
  SShadowCamera m_camera;
  int32_t m_splitValue1 = 0;
  float m_splitValue2 = 0.0f;
};

// Split i's depth boundary of the model; an index past the list takes its last boundary
// (0 for an empty list).
float SplitBoundary(const SSceneSettings& settings, size_t index);

}  // namespace engine3d::renderer
