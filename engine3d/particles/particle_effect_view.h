#pragma once
// CParticleEffectView, the drawable that plays one particle effect definition for a 3D
// instance of the particle-effect type. Build creates every particle of every object (each
// object with its own generator seeded by its `randomSeed`, so a definition always gives
// the same particles); BuildDrawObjects makes the device objects on the main thread. Every
// frame Update evaluates each object's tracks once at the instance's motion time, places
// and ages every particle, gathers the live billboards into the shared billboard drawer and
// the live polygon particles into a draw list, starts the effect's sound when play
// (re)starts, and rebuilds the debug lines. Draw draws the billboards in the transparent
// pass, the polygon particles in every pass but the depth prime, the debug lines in the
// overlay pass. BuildCamera lets a camera particle set the scene camera.
//
// Particles are never created or deleted during play; the owner builds a new view when the
// definition's name or change count differs from GetEffectName / GetChangeCount.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine3d/particles/particle_billboard.h"
#include "engine3d/particles/particle_frame.h"
#include "engine3d/particles/particle_object_view.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/line_list_view.h"

namespace engine3d::particles {

// The sound engine's part in effects: channel set options and playing a sound held in
// memory in a channel set.
class IEffectSoundPlayer {
public:
  virtual bool SetChannelSetOptions(int set, int retriggerMs, bool overlap) = 0;
  // Whether the channel sets can be played at all.
  virtual bool HasSetManager() = 0;
  virtual bool PlaySetMemorySound(int set, const void* data, int size, int startMs) = 0;

protected:
  ~IEffectSoundPlayer() = default;
};

// The channel set effect sounds play in, and its re-trigger threshold.
inline constexpr int kEffectSoundSet = 4;
inline constexpr int kEffectSoundRetriggerMs = 200;
inline constexpr float kMsPerFrame = 33.333332f;
inline constexpr float kNoSoundFrame = 3.4028235e38f;

class CParticleEffectView final : public renderer::CDrawInstance {
public:
  CParticleEffectView() = default;
  ~CParticleEffectView() override { Clear(); }
  CParticleEffectView(const CParticleEffectView&) = delete;
  CParticleEffectView& operator=(const CParticleEffectView&) = delete;

  // Any thread. Clears, then creates the particles object by object; false at the first
  // particle that cannot be made (those made so far stay) or an object whose count is
  // negative or above kMaxParticleCount.
  bool Build(const CParticleEffect& definition, renderer::CSurfaceTextureManager* surfaces);
  // Main thread: billboard device textures and polygon buffers; sets built.
  bool BuildDrawObjects(IGraphEngine& graph);
  // Main thread, once a frame at the instance's motion time. True without doing anything
  // while not built; false without a definition or when a particle, the buffer or the debug
  // lines fail.
  bool Update(geometry::CInstance& instance, const math3d::S3D& cameraPosition, const math3d::S3D& cameraUp,
              const math3d::S3D& cameraRight, const math3d::SMatrix& view, const math3d::SMatrix& projection,
              float elapsedMs, IGraphEngine& graph);
  // Writes the camera of the camera particle in use at the instance's motion time; true
  // without writing when there is none.
  bool BuildCamera(geometry::CInstance& instance, SParticleCamera& camera);
  // The camera-kind particle that drives the camera at `frame`, or null.
  const CParticleObjectView* FindCameraParticle(float frame) const;
  void Clear();

  bool Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph) override;
  bool IsTransparent() const override { return true; }
  float GetDepth() const override { return renderer::kDrawLastDepth; }
  uint32_t GetSortKey(int32_t) const override { return 0; }

  bool IsBuilt() const { return m_built; }
  const std::string& GetEffectName() const { return m_effectName; }
  int32_t GetChangeCount() const { return m_changeCount; }
  size_t GetParticleCount() const { return m_particleCount; }
  CParticleObjectView& GetParticle(size_t i) const { return m_particles[i]; }
  const CParticleBillboardDrawer& GetDrawer() const { return m_drawer; }
  const std::vector<renderer::CDrawInstance*>& GetPolygonList() const { return m_polygons; }
  const renderer::CLineListView* GetDebugLines() const { return m_debugLines.get(); }
  float GetLastSoundFrame() const { return m_lastSoundFrame; }

  // Set by the owner before Build.
  data::CGameTextureManager* textureManager = nullptr;
  data::CResourceManager* resourceManager = nullptr;
  IEffectSoundPlayer* sound = nullptr;  // null: effects play silently
  TargetFrameLookup targetFrame;       // the particle target instances' motion times

private:
  // Evaluates every object's position and rotation at the frame and places every particle.
  bool PlaceParticles(const SParticleInstance& instance);
  void StartSound(float frame, bool playing);
  bool UpdateDebugLines(const SParticleInstance& instance, IGraphEngine& graph);

  bool m_built = false;
  std::string m_effectName;
  int32_t m_changeCount = -1;
  std::vector<std::shared_ptr<const CEmitter>> m_objects;  // the copies the particles share
  // One block for all particles (object by object, in spawn order within one): the frame
  // walks them in this order. Only the first m_particleCount were created.
  std::unique_ptr<CParticleObjectView[]> m_particles;
  size_t m_particleCount = 0;
  std::span<CParticleObjectView> Particles() const { return {m_particles.get(), m_particleCount}; }
  CParticleBillboardDrawer m_drawer;
  std::vector<renderer::CDrawInstance*> m_polygons;
  common::CRef<IMemory> m_sound;
  float m_lastSoundFrame = kNoSoundFrame;
  std::unique_ptr<renderer::CLineListView> m_debugLines;
  std::vector<SObjectFrame> m_objectFrames;  // per object, this frame
  std::vector<geometry::CLine> m_lines;
};

}  // namespace engine3d::particles
