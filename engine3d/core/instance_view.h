#pragma once
// The view of one instance: the drawable that shows it (a static model, a skinned model,
// a billboard or debug lines), made for the instance's current data and reused while that
// data stays the same. A drawable's parts that may be made off the entry thread are made
// by a job on the worker (or inline with asynchronous loading off); its device objects are
// made on the entry thread by the first build after the job ended. While a job is pending
// only the job touches its drawable; releasing one that is pending waits for the worker.
// A failed job reports, leaves no drawable and ends the pending state; the view then does
// not try the same data again, so the scene stops counting as loading.
//
// Every frame the entry thread copies the instance's transform, colours and options into
// the ready drawable, and hands it to the frame's draw list and shadow passes. With the
// debug mode's element 2 set, a model's drawable is followed by a sphere showing its
// shadow sphere.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine3d/drawables/billboard.h"
#include "engine3d/drawables/poly_object.h"
#include "engine3d/drawables/shadow_sphere.h"
#include "engine3d/drawables/skinned_model.h"
#include "engine3d/geometry/instance.h"
#include "engine3d/renderer/cassor_view.h"
#include "engine3d/renderer/shadow_caster.h"
#include "foundation/common/ref_forms.h"

namespace thread {
class CWorkerThreadManager;
}
namespace engine3d::data {
class CGameTextureManager;
class CResourceManager;
}  // namespace engine3d::data
namespace engine3d::particles {
class CParticleEffectView;
class IEffectSoundPlayer;
}  // namespace engine3d::particles

namespace engine3d::core {

// What every instance view of a scene makes its drawables with; owned by the view list.
struct SViewServices {
  thread::CWorkerThreadManager* worker = nullptr;  // may be null: jobs run inline
  bool asyncLoad = true;
  data::CGameTextureManager* textureManager = nullptr;  // billboards' frames; may be null
  renderer::CSurfaceTextureManager* textures = nullptr;
  renderer::ISurfaceTextureDevice* textureDevice = nullptr;
  data::CResourceManager* resourceManager = nullptr;     // particle effects' files; may be null
  particles::IEffectSoundPlayer* effectSound = nullptr;  // null: effects play silently
  // The motion time of the scene's instance `number` that a particle effect follows; false
  // for a missing instance or one whose motion is held.
  std::function<bool(int32_t number, float& frame)> targetFrame;
};

class CInstanceView {
public:
  // `services` outlives the view.
  explicit CInstanceView(SViewServices& services);
  // Waits for a pending job first.
  ~CInstanceView();
  CInstanceView(const CInstanceView&) = delete;
  CInstanceView& operator=(const CInstanceView&) = delete;

  // The drawable for the instance's type and data (debugMode[0]: the skinning flag of new
  // skinned drawables). False when a device step or an inline job fails.
  bool Build(geometry::CInstance& instance, const std::array<int32_t, 6>& debugMode, IGraphEngine& graph);
  // The frame's copy into a ready drawable; only while shown.
  bool Update(geometry::CInstance& instance, const renderer::SViewUpdate& frame);
  // Whether the view shows the instance's current data (absent or pending drawables count
  // as matching).
  bool IsSame(const geometry::CInstance& instance, int32_t skinningFlag) const;
  void CollectDrawInstances(renderer::CDrawInstanceList& list);
  void ApplyDrawOptions();
  bool DrawShadowMap(renderer::IShadowCasterTarget& target, IGraphEngine& graph, int32_t shadowMode);
  void CollectBoundingVolume(models::CSphereVolumeList& list) const;
  bool IsLoading() const;
  // Waits for pending jobs, then drops every drawable and held source.
  void ReleaseDrawables();
  // The camera of the particle effect's camera particle over `rotation` / `translation`;
  // true without writing when there is none or the drawable is not ready.
  bool BuildParticleCamera(geometry::CInstance& instance, math3d::SQuaternion& rotation, math3d::S3D& translation);

  int32_t GetType() const { return m_type; }
  drawables::CPolyObject* PolyObject() const { return Pending(m_polyPending) ? nullptr : m_poly.get(); }
  drawables::CMotionObject* MotionObject() const { return Pending(m_motionPending) ? nullptr : m_motion.get(); }
  drawables::CBillboard* Billboard() const { return Pending(m_billboardPending) ? nullptr : m_billboard.get(); }
  // Null while absent, pending or waiting for its device step.
  particles::CParticleEffectView* ParticleView() const;
  // The model's shadow sphere drawable; null unless the debug mode shows it.
  drawables::CShadowSphere* ShadowSphere() const { return m_shadowSphere.get(); }

private:
  static bool Pending(const std::atomic<bool>& flag) { return flag.load(std::memory_order_acquire); }
  bool BuildPolyObject(const geometry::CInstance& instance, IGraphEngine& graph);
  bool BuildMotionObject(const geometry::CInstance& instance, bool skinning, IGraphEngine& graph);
  bool BuildBillboard(const geometry::CInstance& instance, IGraphEngine& graph);
  bool BuildParticleEffect(const geometry::CInstance& instance, IGraphEngine& graph);
  enum class EJob { kPosted, kMade, kFailed };
  // Posts the job to the worker, or runs it inline.
  EJob RunJob(std::atomic<bool>& pending, bool (CInstanceView::*body)());
  bool PolyJob();
  bool MotionJob();
  bool BillboardJob();
  bool ParticleJob();
  void DeletePoly();
  void DeleteMotion();
  void DeleteBillboard();
  void DeleteParticles();
  void PurgeTextures();
  bool UpdateModel(drawables::CModelDrawable& drawable, geometry::CInstance& instance);
  // The current motion's colour tracks over the instance's colours, into every mesh.
  static void ApplyMotionColours(drawables::CModelDrawable& drawable, const geometry::CInstance& instance);
  // Makes, places or drops the shadow sphere after the model drawable's update.
  bool UpdateShadowSphere(const models::CSphereVolume* sphere, const renderer::SViewUpdate& frame);

  SViewServices& m_services;
  int32_t m_type = 0;
  bool m_shown = true;

  // The model a job is making a drawable of, held until the device step (or a failure).
  common::CRef<models::CPolyData> m_source;
  // The model whose drawable failed: not tried again while the instance shows it.
  common::CRef<models::CPolyData> m_failedSource;

  std::unique_ptr<drawables::CPolyObject> m_poly;
  std::atomic<bool> m_polyPending{false};
  std::unique_ptr<drawables::CMotionObject> m_motion;
  std::atomic<bool> m_motionPending{false};
  bool m_skinning = false;
  bool m_jobFailed = false;  // written by the job before it clears its pending flag

  std::unique_ptr<drawables::CBillboard> m_billboard;
  std::atomic<bool> m_billboardPending{false};
  std::string m_billboardName;  // set while a billboard job's result waits for its device step
  int32_t m_billboardFrames = 0;
  std::string m_failedBillboard;  // name and frame count of a billboard that failed
  int32_t m_failedBillboardFrames = -1;

  std::unique_ptr<particles::CParticleEffectView> m_particles;
  std::atomic<bool> m_particlesPending{false};
  common::CRef<IInterface> m_effect;        // the effect a job builds from, held until the device step
  common::CRef<IInterface> m_failedEffect;  // the effect whose drawable failed
  int32_t m_effectChangeCount = -1;         // the held effect's change count when its job was posted
  int32_t m_failedChangeCount = -1;

  std::unique_ptr<renderer::CLineListView> m_lines;
  std::unique_ptr<drawables::CShadowSphere> m_shadowSphere;
};

}  // namespace engine3d::core
