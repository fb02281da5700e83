#pragma once
// One particle of a particle-effect object. The effect view creates every particle at build
// time: particle i of n is born at a frame spread evenly over its object's position keys and
// draws every ranged value once, in a fixed order, from its object's generator. Each frame
// it works out from the frame alone (no stored velocity) whether it is alive, where it is,
// how it is turned, sized, coloured and faded, and hands that to its billboard or polygon
// object; a camera particle can drive the scene camera instead. A frame reached by playing
// and the same frame reached after a restart therefore give the same particle.
//
// The particles of one object share one copy of their object's definition, taken at build:
// edits of the definition reach them when the effect view is rebuilt.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/drawables/poly_object.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/particles/particle_billboard.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/particles/particle_frame.h"
#include "foundation/math/rand521.h"

namespace engine3d::data {
class CResourceManager;
}
namespace engine3d::renderer {
class CDrawInstanceList;
class CSurfaceTextureManager;
}  // namespace engine3d::renderer

namespace engine3d::particles {

// Frames run at 30 a second; motion time t advances 0.03 a frame.
inline constexpr float kMotionTimePerFrame = 30.0f * 0.001f;
inline constexpr float kGravity = 9.80665f;

// The values a particle draws once at its birth.
struct SParticleSpawn {
  float startSize = 0, endSize = 0, startSizeX = 0, endSizeX = 0, startSizeY = 0, endSizeY = 0;
  float offsetX = 0, offsetY = 0, offsetZ = 0;
  math3d::S3D position;  // emitter position at birth plus the offset
  math3d::S3D offset;    // ring plus spawn area
  float spawnFrame = 0, endFrame = 0;
  math3d::S3D direction;
  math3d::S3D emitterDirection;
  float speed = 0, acceleration = 0, moveDistance = 0, moveCurve = 0;
  float startRotX = 0, endRotX = 0, startRotY = 0, endRotY = 0, startRotZ = 0, endRotZ = 0;
  float fadeIn = 0, fadeOut = 0;
};

class CParticleObjectView {
public:
  CParticleObjectView() = default;
  virtual ~CParticleObjectView() { Clear(); }
  CParticleObjectView(const CParticleObjectView&) = delete;
  CParticleObjectView& operator=(const CParticleObjectView&) = delete;

  // Particle i of n of object d: the birth draws from `random`, the target object, the
  // billboard's textures or the polygon model. `shared` is the object's copy the particles
  // of one object share (made here when null). False for a bad index, a kind above 3, or a
  // polygon model that cannot be had.
  bool Create(const CParticleEffect& definition, int objectIndex, int32_t i, int32_t n, math::CRand521& random,
              renderer::CSurfaceTextureManager* surfaces, std::shared_ptr<const CEmitter> shared = {});
  void Spawn(int32_t i, int32_t n, math::CRand521& random);
  void Clear();

  // The frame the particle follows: the target instance's motion time for a target-framed
  // object while playing (0 when it cannot be had), else `frame`.
  float GetLocalFrame(const SParticleInstance& instance, float frame) const;
  // Displacement from the spawn position at frame `frame`, s being the life fraction.
  math3d::S3D GetMotionOffset(float frame, float s) const;
  // The world position this frame from the object's evaluated position and rotation; false
  // for a link type outside 0..3.
  bool GetPosition(const SParticleInstance& instance, const data::CEmitterPos& objectPos,
                   const math3d::SQuaternion& objectRotation);
  // Ages the particle at the effect frame and hands its look to the billboard (joining
  // `drawer`) or the polygon object (joining `polygons`). False for a posture above 5, a
  // target posture without a definition, or a failed polygon update.
  bool Update(const SParticleInstance& instance, const SObjectFrame& object, const SCameraFrame& camera,
              CParticleBillboardDrawer& drawer, std::vector<renderer::CDrawInstance*>& polygons);
  // A camera particle's camera; true without writing for other kinds.
  bool BuildCamera(const SParticleInstance& instance, const data::CEmitterPos& objectPos,
                   const math3d::SQuaternion& objectRotation, SParticleCamera& camera) const;

  bool CreatePolygonObject(const CParticleEffect& definition, renderer::CSurfaceTextureManager* surfaces);

  int32_t GetObjectIndex() const { return m_objectIndex; }
  const CEmitter* GetDefinition() const { return m_definition.get(); }
  int32_t GetKind() const { return m_definition ? m_definition->kind : -1; }
  bool IsAlive() const { return m_alive; }
  const SParticleSpawn& GetSpawn() const { return m_spawn; }
  int32_t GetTargetObject() const { return m_targetObject; }
  const math3d::S3D& GetWorldPosition() const { return m_worldPosition; }
  CParticleBillboard& Billboard() { return m_billboard; }
  const CParticleBillboard& Billboard() const { return m_billboard; }
  drawables::CPolyObject* GetPolyObject() const { return m_polyObject.get(); }
  // The last frame's alpha (fade times the object's alpha), size and angles.
  const SBillboardFrame& GetLastFrame() const { return m_last; }

  data::CGameTextureManager* textureManager = nullptr;
  data::CResourceManager* resourceManager = nullptr;

private:
  bool UpdatePolygonObject(const SParticleInstance& instance, const SCameraFrame& camera, const math3d::S3D& look,
                           float size);

  int32_t m_objectIndex = 0;
  std::shared_ptr<const CEmitter> m_definition;
  bool m_alive = false;
  SParticleSpawn m_spawn;
  int32_t m_targetObject = -1;
  math3d::S3D m_worldPosition;
  SBillboardFrame m_last;
  CParticleBillboard m_billboard;
  common::CRef<models::CPolyData> m_model;
  std::unique_ptr<drawables::CPolyObject> m_polyObject;
};

// a's upper 3x3 times b; the last row is b's.
math3d::SMatrix MultiplyRotationMatrix(const math3d::SMatrix& a, const math3d::SMatrix& b);

}  // namespace engine3d::particles
