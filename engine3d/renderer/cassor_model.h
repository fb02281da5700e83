#pragma once
// The scene of one 3D layer: its instances, camera, projection and viewport, light
// parameters and the scene-wide render settings the 3D engine core's script functions
// change. The view reads it once a frame; the engine resets, advances and saves it. It
// also answers the screen picking queries (pixels relative to the viewport's top-left
// corner, y downwards). Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine3d/geometry/camera.h"
#include "engine3d/renderer/scene_parts.h"

namespace engine3d::renderer {

// Every value member of the model, in the order of its state record.
struct SSceneSettings {
  geometry::CCamera camera;
  bool depthOfField = false;
  std::array<float, 3> depthOfFieldValues{0, 0, 0};
  int32_t shadowMode = 0;
  int32_t shadowFitting = 0;  // 0 the casters' sphere, 1 the view frustum
  math3d::S3D vectorA;
  math3d::S3D lightDirection{0.0f, -1.0f, 0.0f};
  math3d::S3D vectorB;
  math3d::S3D vectorC{1.0f, 1.0f, 1.0f};
  float sceneValue1 = 0.0f;
  float shadowBias = 0.007f;
  int32_t shadowMapLevel = 2;
  std::vector<int32_t> splitValues1{0, 0, 0, 0};
  std::vector<int32_t> splitValues2{0, 0, 0, 0};
  std::vector<float> splitBounds{0.0f, 0.965f, 0.975f, 1.0f};
  float renderValue0 = 0.5f;
  int32_t fogMode = 0;
  // Render values 1 to 13 at indices 1 to 13 (index 0 unused: render value 0 stands above).
  std::array<float, 14> renderValues{0, 1, 10, 1, 1, 1, 1, 1, 0.02f, 0, 0, 0, 0, 0};
  geometry::CProjection projection;
  std::array<int32_t, 4> viewport{0, 0, 800, 600};
  int32_t drawMode = 0;  // 0 none, 1 basic, 2 and 3 higher render levels
  // Key 0 edge outline, key 1 lighting, key 2 depth of field (above 0 = on).
  std::map<int32_t, int32_t> effectSwitches{{0, 0}, {1, 1}, {2, 0}};
  // Render options 1 to 11 at indices 1 to 11: 1 bump mode, 5 fog, 6 specular, 7 light
  // map, 8 soft fog edge, 9 ambient occlusion, 11 texture reduction level.
  std::array<int32_t, 12> renderOptions{};
  int32_t textureFilterLevel = 1;
  std::vector<float> aoValues = std::vector<float>(9, 0.0f);  // tint r, g, b; then shader values
  std::vector<float> vectorE = std::vector<float>(4, 0.0f);
  std::array<int32_t, 6> debugMode{};
};

// A model record read and checked, not yet taken.
struct SPendingModel {
  SSceneSettings settings;
  std::unique_ptr<IPendingState> instances;
  std::unique_ptr<IPendingState> lights;
};

class CCassorModel {
public:
  // The instance list and the light parameters come from the owner.
  explicit CCassorModel(ISceneOwner& owner);
  ~CCassorModel();
  CCassorModel(const CCassorModel&) = delete;
  CCassorModel& operator=(const CCassorModel&) = delete;

  // Waits for the worker, clears the instances, the viewport (0, 0, 800, 600), the
  // projection (near 10, 800 × 600, far 70, 45°) and the light parameters. True.
  bool Reset();
  void SetInstanceFlag(bool threadLoading);
  bool GetThreadLoading() const { return m_threadLoading; }

  bool SaveState(fileimage::CFileImageMaker& out);
  // Reads a whole model record without changing the model; false on a short read, a
  // vector count with its top bit set or more entries than bytes left, or a section that
  // cannot be read.
  bool ReadState(fileimage::CFileImageAnalyser& in, SPendingModel& pending);
  void ApplyState(SPendingModel&& pending);
  // ReadState then ApplyState: a failed load leaves the model as it was.
  bool LoadState(fileimage::CFileImageAnalyser& in);

  bool ScreenToRay(int32_t x, int32_t y, math3d::S3D& nearPoint, math3d::S3D& farPoint) const;
  bool WorldToScreen(const math3d::S3D& point, int32_t& x, int32_t& y) const;
  bool PickPlane(int32_t x, int32_t y, const math3d::S3D& planePoint, const math3d::S3D& planeNormal,
                 math3d::S3D& out) const;
  bool PickInstanceSurface(int32_t number, int32_t x, int32_t y, math3d::S3D& out) const;
  // The first handle sphere the ray through the pixel meets: the path's object index,
  // its key index and the handle (0 centre, 1 x, 2 y, 3 z).
  bool PickEmitterHandle(int32_t number, int32_t x, int32_t y, int32_t& object, int32_t& key, int32_t& handle) const;

  // The projection rebuilt from its own fields.
  void SetProjection(float nearZ, int32_t width, int32_t height, float farZ, float fieldOfView)
  {
    m_settings.projection.Set(nearZ, width, height, farZ, fieldOfView);
  }

  SSceneSettings& Settings() { return m_settings; }
  const SSceneSettings& Settings() const { return m_settings; }
  IInstanceList& Instances() { return *m_instances; }
  ILightParams& Lights() { return *m_lights; }

private:
  ISceneOwner& m_owner;
  std::unique_ptr<IInstanceList> m_instances;
  std::unique_ptr<ILightParams> m_lights;
  bool m_threadLoading = true;
  SSceneSettings m_settings;
};

}  // namespace engine3d::renderer
