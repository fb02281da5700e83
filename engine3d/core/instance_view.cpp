/*
 * Turns an instance's current data into something drawable in two stages: a job builds the
 * drawable, on the worker or inline, and a later pass through the same build function makes its
 * device objects. Between the stages the job's input stays held (the model, the billboard name or
 * the effect), so each build function runs as a small state machine: pending, failed, waiting for
 * the device step, up to date, or start again. Build also records the type and visibility that the
 * later calls rely on, so it comes before Update, and Update before the draw and shadow calls.
 * Those calls reach model, billboard and particle drawables through accessors that give null while
 * a job is pending, which is what keeps the two threads apart without a lock.
 */
#include "engine3d/core/instance_view.h"

#include "engine3d/core/loaded_model.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/data/game_texture.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/particles/particle_effect_view.h"
#include "engine3d/skeleton/motion.h"
#include "engine3d/skeleton/motion_colors.h"
#include "foundation/common/sjis.h"
#include "foundation/thread/worker.h"

namespace engine3d::core {

using geometry::CInstance;

namespace {

// The format is converted to Shift-JIS first and the value is then inserted unconverted, so the
// value must already be in that encoding. This is a plain replacement of the first "%s", not
// printf formatting: percent signs inside a resource name do no harm, and a format without "%s"
// comes back without the value.
std::string ViewMessage(const char* utf8Format, const std::string& value)
{
  std::string text = common::SJIS(utf8Format);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// A drawable's job on the worker; it clears the pending flag as its last touch of the view.
class CViewJob final : public common::CPlainRefCount<IWorkerThread> {
public:
  CViewJob(CInstanceView& view, std::atomic<bool>& pending, bool (CInstanceView::*body)())
      : m_view(view), m_pending(pending), m_body(body)
  {
  }
  void Run() override
  {
    (m_view.*m_body)();
    // The release store pairs with the acquire load in Pending: once the entry thread sees false,
    // it also sees the drawable and m_jobFailed as the job left them. From that moment the entry
    // thread may replace or destroy the drawable, so nothing of the view may be touched after this
    // line.
    m_pending.store(false, std::memory_order_release);
  }

private:
  // Plain references, so the view must outlive the job. The view's destructor ensures this by
  // waiting for pending jobs in ReleaseDrawables.
  CInstanceView& m_view;
  std::atomic<bool>& m_pending;
  bool (CInstanceView::*m_body)();
};

// Waits for the worker's whole queue, not just for this one job, so it can take as long as other
// instances' loads. It must run on the entry thread, since a job calling it would wait for itself.
// The flag is false afterwards in either case, also without a worker.
void WaitForJob(std::atomic<bool>& pending, thread::CWorkerThreadManager* worker)
{
  if (pending.load(std::memory_order_acquire) && worker) worker->WaitUntilIdle();
  pending.store(false, std::memory_order_release);
}

bool IsMotionType(int32_t type) { return type == CInstance::kMotion || type == CInstance::kMotionSeparate; }
bool IsPolygonType(int32_t type) { return type == CInstance::kPolygon || type == CInstance::kPolygonSeparate; }

// The instance's particle effect, unless a job is still loading it.
IInterface* InstanceEffect(const CInstance& instance)
{
  // The instance keeps the flag as a plain byte, so atomic_ref supplies the atomic access. The
  // flag is read before the pointer: with acquire order, a cleared flag means the pointer the load
  // job wrote is visible too.
  if (std::atomic_ref<const uint8_t>(instance.particleEffectPending).load(std::memory_order_acquire)) return nullptr;
  return instance.particleEffect;
}

// The instance's render model, unless a job is still making it.
models::CPolyData* InstanceModel(const CInstance& instance)
{
  // A model still being loaded is reported as null, just like no model. The build functions then
  // drop the old drawable, and IsSame sees a ready drawable of the old model as out of date.
  if (std::atomic_ref<const uint8_t>(instance.polyDataPending).load(std::memory_order_acquire)) return nullptr;
  return PolyDataOf(instance);
}

}  // namespace

// The three results tell the caller what to do next: kPosted means come back on a later build,
// kMade means go straight on to the device step, and kFailed means record the failure now. A
// posted job cannot return its result, so its failure is found through m_jobFailed by the first
// build after it ends.
CInstanceView::EJob CInstanceView::RunJob(std::atomic<bool>& pending, bool (CInstanceView::*body)())
{
  // One failure flag serves the four job kinds, because Build releases everything when the type
  // changes and so only one kind is in progress. It is cleared before the job can start; clearing
  // it later could wipe out a failure just reported.
  m_jobFailed = false;
  // Set before posting. If the worker could finish first, its clearing of the flag would be
  // overwritten by this store and the view would stay pending with no job left to end it.
  pending.store(true, std::memory_order_release);
  if (m_services.asyncLoad && m_services.worker && m_services.worker->IsRunning()) {
    m_services.worker->Post(new CViewJob(*this, pending, body));
    return EJob::kPosted;
  }
  const bool made = (this->*body)();
  pending.store(false, std::memory_order_release);
  return made ? EJob::kMade : EJob::kFailed;
}

bool CInstanceView::PolyJob()
{
  // Built in a local and moved to m_poly only on success, so a failed job leaves no half-made
  // drawable behind. The job reads the model through m_source, whose reference keeps it alive even
  // if the instance switches models meanwhile.
  auto object = std::make_unique<drawables::CPolyObject>();
  if (!object->Create(m_source.Get(), true, m_services.textures, m_services.textureDevice)) {
    m_jobFailed = true;
    return data::Report3DError(ViewMessage("ポリゴンオブジェクト【 %s 】\nの作成に失敗しました", m_source->GetName()));
  }
  m_poly = std::move(object);
  return true;
}

bool CInstanceView::MotionJob()
{
  auto object = std::make_unique<drawables::CMotionObject>();
  if (!object->Create(m_source.Get(), false, m_services.textures, m_services.textureDevice)) {
    m_jobFailed = true;
    return data::Report3DError(
        ViewMessage("モーションオブジェクト【 %s 】\nの読み込みに失敗しました", m_source->GetName()));
  }
  m_motion = std::move(object);
  return true;
}

bool CInstanceView::BillboardJob()
{
  // Works from the name and frame count copied into the view, not from the instance, which the
  // entry thread may change while the job runs.
  auto billboard = std::make_unique<drawables::CBillboard>();
  billboard->textureManager = m_services.textureManager;
  if (!billboard->Load(m_billboardName, m_billboardFrames)) {
    m_jobFailed = true;
    return data::Report3DError(ViewMessage("ビルボード【 %s 】\nの読み込みに失敗しました", m_billboardName));
  }
  m_billboard = std::move(billboard);
  return true;
}

bool CInstanceView::ParticleJob()
{
  // The cast gives null for an object of another class as well as for a null reference. Both end
  // in the failure branch, where the message then carries an empty name.
  auto* effect = dynamic_cast<const particles::CParticleEffect*>(m_effect.Get());
  auto view = std::make_unique<particles::CParticleEffectView>();
  view->textureManager = m_services.textureManager;
  view->resourceManager = m_services.resourceManager;
  view->sound = m_services.effectSound;
  view->targetFrame = m_services.targetFrame;
  if (!effect || !view->Build(*effect, m_services.textures)) {
    m_jobFailed = true;
    return data::Report3DError(
        ViewMessage("パーティクルエフェクト【 %s 】\nの読み込みに失敗しました", effect ? effect->name : std::string()));
  }
  m_particles = std::move(view);
  return true;
}

CInstanceView::CInstanceView(SViewServices& services) : m_services(services) {}

CInstanceView::~CInstanceView() { ReleaseDrawables(); }

// The pending flag is tested first because the job writes m_particles while it is set. A held
// m_effect means the device step has not succeeded yet, so the view stays hidden from updating and
// drawing until BuildParticleEffect releases it.
particles::CParticleEffectView* CInstanceView::ParticleView() const
{
  if (Pending(m_particlesPending) || m_effect || !m_particles || !m_particles->IsBuilt()) return nullptr;
  return m_particles.get();
}

// The delete functions call this after destroying the drawable, so that textures held by it alone
// can count as unused. They return early when there was no drawable, which spares a pointless
// purge.
void CInstanceView::PurgeTextures()
{
  if (m_services.textureManager) m_services.textureManager->PurgeUnused();
}

void CInstanceView::DeletePoly()
{
  if (!m_poly) return;
  m_poly.reset();
  PurgeTextures();
}

void CInstanceView::DeleteMotion()
{
  if (!m_motion) return;
  m_motion.reset();
  PurgeTextures();
}

void CInstanceView::DeleteBillboard()
{
  if (!m_billboard) return;
  m_billboard.reset();
  PurgeTextures();
}

void CInstanceView::DeleteParticles()
{
  if (!m_particles) return;
  m_particles.reset();
  PurgeTextures();
}

// Each wait comes before the drop of what that job reads or writes; dropping first would pull the
// drawable or its source from under a running job. The failure records go as well, so after a
// release the same data is tried afresh. m_jobFailed may stay set: the build functions heed it
// only together with a held source, and RunJob clears it.
void CInstanceView::ReleaseDrawables()
{
  WaitForJob(m_particlesPending, m_services.worker);
  DeleteParticles();
  m_effect.Reset();
  m_failedEffect.Reset();
  WaitForJob(m_polyPending, m_services.worker);
  WaitForJob(m_motionPending, m_services.worker);
  WaitForJob(m_billboardPending, m_services.worker);
  DeletePoly();
  DeleteMotion();
  DeleteBillboard();
  m_source.Reset();
  m_failedSource.Reset();
  m_lines.reset();
  m_shadowSphere.reset();
  m_billboardName.clear();
  m_billboardFrames = 0;
  m_failedBillboard.clear();
  // Together with the empty name, -1 means that no failure is recorded. It keeps an unnamed
  // instance with 0 frames from matching the record.
  m_failedBillboardFrames = -1;
  m_type = 0;
}

// A hidden instance is still built, so its drawable can be ready when it is shown; m_shown only
// stops the later calls. Types without a build function here, such as debug lines, count as built.
// On a change from, say, a motion to a billboard, the release waits for the motion's job and drops
// its drawable before the billboard is started.
bool CInstanceView::Build(CInstance& instance, const std::array<int32_t, 6>& debugMode, IGraphEngine& graph)
{
  m_shown = instance.visible != 0;
  if (instance.type != m_type) ReleaseDrawables();
  bool built = true;
  if (IsPolygonType(instance.type))
    built = BuildPolyObject(instance, graph);
  else if (IsMotionType(instance.type))
    built = BuildMotionObject(instance, debugMode[0] != 0, graph);
  else if (instance.type == CInstance::kBillboard)
    built = BuildBillboard(instance, graph);
  else if (instance.type == CInstance::kParticle)
    built = BuildParticleEffect(instance, graph);
  if (built) m_type = instance.type;
  return built;
}

// With a worker, the first call posts the job and returns true, calls during the job return at the
// pending test, and the first call after it makes the buffers, drops m_source and finds the model
// up to date. Inline, the same path is taken in one go: the call at the end re-enters once, with
// m_source set, to do the device step.
bool CInstanceView::BuildPolyObject(const CInstance& instance, IGraphEngine& graph)
{
  if (Pending(m_polyPending)) return true;
  // Picks up the failure of a posted job. The source becomes the failed model, so the comparison
  // further down stops the same model from being posted again on each build.
  if (m_jobFailed && m_source) {
    m_failedSource = std::move(m_source);
    m_jobFailed = false;
  }
  if (m_source) {
    if (m_poly) {
      // On failure m_source stays set and the drawable stays not ready, so the next build repeats
      // just the buffer step and not the job.
      if (!m_poly->CreateVertexBuffer(graph) || !m_poly->CreateIndexBuffer(graph)) return false;
      m_poly->ready = true;
    }
    m_source.Reset();
  }
  models::CPolyData* model = InstanceModel(instance);
  if (!model) {
    // Without a model there is nothing to show. The failure record is dropped too, so a model that
    // returns later gets a new attempt.
    DeletePoly();
    m_failedSource.Reset();
    return true;
  }
  if (m_poly && m_poly->GetModel() == model) return true;
  // Comparing addresses is sound because m_failedSource holds a reference: the failed model cannot
  // be freed and its address reused by a new one while the record stands.
  if (m_failedSource.Get() == model) return true;
  DeletePoly();
  m_failedSource.Reset();
  // The reference added here is the one m_source adopts and later releases. Adopting without it
  // would release a reference that belongs to the instance.
  model->AddRef();
  m_source = common::CRef<models::CPolyData>::Adopt(model);
  const EJob job = RunJob(m_polyPending, &CInstanceView::PolyJob);
  if (job == EJob::kFailed) {
    m_failedSource = std::move(m_source);
    return false;
  }
  // Posted: the device step is the first build after the job ended.
  return job == EJob::kPosted || BuildPolyObject(instance, graph);
}

// Follows the steps of BuildPolyObject, with the skinning flag as part of what identifies the
// drawable and with bone offsets added in the device step.
bool CInstanceView::BuildMotionObject(const CInstance& instance, bool skinning, IGraphEngine& graph)
{
  if (Pending(m_motionPending)) return true;
  if (m_jobFailed && m_source) {
    m_failedSource = std::move(m_source);
    m_jobFailed = false;
  }
  if (m_source) {
    if (m_motion) {
      if (!m_motion->CreateBuffers(graph)) return false;
      std::vector<math3d::SMatrix> bindPose;
      instance.GetBindPoseMatrices(bindPose);
      // The inverse bind matrix takes a vertex from model space into its bone's space, ready for
      // the bone's current matrix. For a bone bound at height 10 without rotation, the offset
      // moves by -10, so a vertex at height 12 lies 2 above the bone and follows it from there.
      // The matrices are read from the instance here, on the entry thread, and not in the job.
      for (math3d::SMatrix& m : bindPose) {
        math3d::SMatrix inverse;
        m.Inverse(inverse);
        m = inverse;
      }
      m_motion->SetBoneOffsets(std::move(bindPose));
    }
    m_source.Reset();
  }
  models::CPolyData* model = InstanceModel(instance);
  if (!model) {
    DeleteMotion();
    m_failedSource.Reset();
    return true;
  }
  // A change of the skinning flag remakes the drawable even for the same model, and also gives a
  // failed model another attempt. A change of model or flag during a job is caught here too: the
  // finished drawable no longer matches and is replaced.
  if (m_motion && m_motion->GetModel() == model && m_skinning == skinning) return true;
  if (m_failedSource.Get() == model && m_skinning == skinning) return true;
  DeleteMotion();
  m_failedSource.Reset();
  m_skinning = skinning;
  model->AddRef();
  m_source = common::CRef<models::CPolyData>::Adopt(model);
  const EJob job = RunJob(m_motionPending, &CInstanceView::MotionJob);
  if (job == EJob::kFailed) {
    m_failedSource = std::move(m_source);
    return false;
  }
  // Posted: the device step is the first build after the job ended.
  return job == EJob::kPosted || BuildMotionObject(instance, skinning, graph);
}

// Identifies the drawable by name and frame count, since there is no shared object to compare. A
// non-empty m_billboardName takes the part that m_source has for models: a job's result is waiting
// to be handled.
bool CInstanceView::BuildBillboard(const CInstance& instance, IGraphEngine& graph)
{
  if (Pending(m_billboardPending)) return true;
  if (m_jobFailed && !m_billboardName.empty()) {
    m_failedBillboard = m_billboardName;
    m_failedBillboardFrames = m_billboardFrames;
    m_billboardName.clear();
    m_jobFailed = false;
  }
  if (!m_billboardName.empty()) {
    if (m_billboard) {
      // A failed device step keeps the name, so the next build repeats this step without loading
      // the images again.
      if (!m_billboard->CreateTextures(graph) || !m_billboard->CreateBuffer(graph)) return false;
      m_billboard->ready = true;
    }
    m_billboardName.clear();
  }
  // Both parts must match: the same name with its frame count changed from 4 to 5 gives a new
  // billboard.
  if (m_billboard && m_billboard->GetName() == instance.name &&
      m_billboard->GetFrameCount() == instance.billboardFrameCount)
    return true;
  if (m_failedBillboard == instance.name && m_failedBillboardFrames == instance.billboardFrameCount) return true;
  DeleteBillboard();
  m_failedBillboard.clear();
  m_failedBillboardFrames = -1;
  // An empty name could not mark a waiting result, so an unnamed instance must leave here, after
  // its old billboard was dropped.
  if (instance.name.empty()) return true;
  m_billboardName = instance.name;
  m_billboardFrames = instance.billboardFrameCount;
  const EJob job = RunJob(m_billboardPending, &CInstanceView::BillboardJob);
  if (job == EJob::kFailed) {
    m_failedBillboard = m_billboardName;
    m_failedBillboardFrames = m_billboardFrames;
    m_billboardName.clear();
    return false;
  }
  // Posted: the device step is the first build after the job ended.
  return job == EJob::kPosted || BuildBillboard(instance, graph);
}

// Identifies the drawable by effect name and change count, so a change to a definition under the
// same name is noticed: when the count goes from 4 to 5, the view is rebuilt.
bool CInstanceView::BuildParticleEffect(const CInstance& instance, IGraphEngine& graph)
{
  if (Pending(m_particlesPending)) return true;
  if (m_jobFailed && m_effect) {
    // The change count recorded is the one from when the job was started. If the definition
    // changed while the job ran, the counts differ below and the new state gets its own attempt.
    m_failedEffect = std::move(m_effect);
    m_failedChangeCount = m_effectChangeCount;
    m_jobFailed = false;
  }
  if (m_effect) {
    // While this fails, m_effect stays held, so ParticleView keeps giving null and the next build
    // tries the draw objects again.
    if (m_particles && !m_particles->BuildDrawObjects(graph)) return false;
    m_effect.Reset();
  }
  IInterface* effect = InstanceEffect(instance);
  auto* definition = dynamic_cast<const particles::CParticleEffect*>(effect);
  if (!definition) {
    DeleteParticles();
    m_failedEffect.Reset();
    return true;
  }
  if (m_particles && m_particles->GetEffectName() == instance.name &&
      m_particles->GetChangeCount() == definition->changeCount)
    return true;
  // A failed build is not tried again until the definition or its change count moves on.
  if (m_failedEffect.Get() == effect && m_failedChangeCount == definition->changeCount) return true;
  DeleteParticles();
  m_failedEffect.Reset();
  m_effect = common::CRef<IInterface>::Share(effect);
  m_effectChangeCount = definition->changeCount;
  const EJob job = RunJob(m_particlesPending, &CInstanceView::ParticleJob);
  if (job == EJob::kFailed) {
    m_failedEffect = std::move(m_effect);
    m_failedChangeCount = m_effectChangeCount;
    return false;
  }
  // Posted: the device step is the first build after the job ended.
  return job == EJob::kPosted || BuildParticleEffect(instance, graph);
}

bool CInstanceView::UpdateModel(drawables::CModelDrawable& drawable, CInstance& instance)
{
  // Copied every frame because the instance may move or change colour without its model changing,
  // which Build would not notice.
  drawable.baseMatrix = instance.baseMatrix;
  drawable.position = instance.GetPos();
  drawable.orientation = instance.GetRotationMatrix();
  drawable.scale = {instance.scale[0], instance.scale[1], instance.scale[2]};
  drawable.roundShadowRadius = instance.roundShadowRadius;
  drawable.receivesShadows = instance.drawOptions[0] != 0;
  drawable.castsShadow = instance.drawOptions[1] != 0;
  // The flag list may be shorter than three entries, and a missing entry means no edge. For debug
  // lines it is the other way round: missing flags there count as on.
  drawable.edge = instance.viewFlags.size() > 2 && instance.viewFlags[2] != 0;
  drawables::CMeshList& meshes = drawable.Meshes();
  for (size_t i = 0; i < meshes.GetSize(); ++i) {
    drawables::CMesh& mesh = meshes.Get(i);
    const float mul[4] = {instance.mulColor.r, instance.mulColor.g, instance.mulColor.b, instance.mulColor.a};
    const float add[4] = {instance.addColor.r, instance.addColor.g, instance.addColor.b, instance.addColor.a};
    for (int c = 0; c < 4; ++c) mesh.mulColor[c] = mul[c], mesh.addColor[c] = add[c];
    mesh.alpha = instance.alpha;
    mesh.shaderValue = instance.meshDrawValue;
  }
  return true;
}

// Must run after UpdateModel, whose plain instance colours it overwrites. When there is no loaded
// motion, the early returns leave those colours in place.
void CInstanceView::ApplyMotionColours(drawables::CModelDrawable& drawable, const CInstance& instance)
{
  // The current motion's colour tracks at its frame, once it is loaded.
  if (!instance.motion || std::atomic_ref<const uint8_t>(instance.motionPending).load(std::memory_order_acquire))
    return;
  const skeleton::CMotionData* data = static_cast<const skeleton::CMotion*>(instance.motion)->GetData();
  if (!data) return;
  const float frame = instance.motionState.frame;
  skeleton::MotionColors base;
  base.mul = instance.mulColor;
  base.add = instance.addColor;
  base.alpha = instance.alpha;
  // Colours are layered: the instance's values, then the motion's object tracks, then each mesh's
  // own tracks on top of that result. The per-mesh calls therefore start from the changed base and
  // not from the instance.
  base = skeleton::ApplyObjectTracks(data, frame, base);
  drawables::CMeshList& meshes = drawable.Meshes();
  for (size_t i = 0; i < meshes.GetSize(); ++i) {
    drawables::CMesh& mesh = meshes.Get(i);
    // The conditional makes a temporary string, which the const reference keeps alive for the rest
    // of the iteration. A mesh without a source looks up its tracks under an empty name.
    const std::string& name = mesh.GetSource() ? mesh.GetSource()->name : std::string();
    const math3d::SFloatColor mul = skeleton::MeshMulColor(data, name, frame, base.mul);
    const math3d::SFloatColor add = skeleton::MeshAddColor(data, name, frame, base.add);
    const float mulValues[4] = {mul.r, mul.g, mul.b, mul.a};
    const float addValues[4] = {add.r, add.g, add.b, add.a};
    for (int c = 0; c < 4; ++c) mesh.mulColor[c] = mulValues[c], mesh.addColor[c] = addValues[c];
    mesh.alpha = skeleton::MeshMulAlpha(data, name, frame, base.alpha);
    mesh.textureFrame = skeleton::MeshTextureFrame(data, name, frame);
  }
}

// A drawable that is absent or not ready is not an error: the result is true and the frame goes
// on. False is kept for steps that really failed.
bool CInstanceView::Update(CInstance& instance, const renderer::SViewUpdate& frame)
{
  if (!m_shown) return true;
  // A model job writes the model, its base matrix and shadow radii: the drawable keeps
  // last frame's copy until it ends.
  if ((IsPolygonType(instance.type) || IsMotionType(instance.type)) &&
      std::atomic_ref<const uint8_t>(instance.polyDataPending).load(std::memory_order_acquire))
    return true;
  const float elapsed = float(frame.elapsedMs);
  if (IsPolygonType(instance.type)) {
    drawables::CPolyObject* object = PolyObject();
    if (!object || !object->ready) return true;
    UpdateModel(*object, instance);
    const float mul[4] = {instance.mulColor.r, instance.mulColor.g, instance.mulColor.b, instance.mulColor.a};
    const float add[4] = {instance.addColor.r, instance.addColor.g, instance.addColor.b, instance.addColor.a};
    for (int c = 0; c < 4; ++c) object->mulColor[c] = mul[c], object->addColor[c] = add[c];
    object->alpha = instance.alpha;
    if (!object->Update(frame.view, frame.projection, elapsed, instance.shadowBoneRadius, frame.shadowModeInUse))
      return false;
    return UpdateShadowSphere(&object->GetBoundingSphere(), frame);
  }
  if (IsMotionType(instance.type)) {
    drawables::CMotionObject* object = MotionObject();
    if (!object || !object->IsReady()) return true;
    UpdateModel(*object, instance);
    ApplyMotionColours(*object, instance);
    std::vector<math3d::SMatrix> bindPose;
    // An instance without a computed pose is shown in its bind pose. The pointer may refer to the
    // local bindPose, so that vector has to live until the drawable's update is done.
    const std::vector<math3d::SMatrix>* bones = &instance.boneMatrices;
    if (bones->empty() && instance.GetBindPoseMatrices(bindPose)) bones = &bindPose;
    if (!object->Update(*bones, frame.view, frame.projection, elapsed, instance.shadowBoneRadius,
                        frame.shadowModeInUse))
      return data::Report3DError(common::SJIS("モーションオブジェクトのビルドに失敗しました"));
    return UpdateShadowSphere(&object->GetShadowSphere(), frame);
  }
  if (instance.type == CInstance::kBillboard) {
    drawables::CBillboard* billboard = Billboard();
    if (!billboard) return true;
    billboard->centre = instance.GetPos();
    // The loop reads four corners and four texture coordinates, so shorter lists end the update
    // before any index goes out of range.
    if (instance.billboardCorners.size() < 4 || instance.billboardUVs.size() < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const math3d::S3D& corner = instance.billboardCorners[size_t(i)];
      billboard->corners[i][0] = corner.x, billboard->corners[i][1] = corner.y, billboard->corners[i][2] = corner.z;
      billboard->cornerUVs[i][0] = instance.billboardUVs[size_t(i)].u;
      billboard->cornerUVs[i][1] = instance.billboardUVs[size_t(i)].v;
    }
    billboard->alpha = instance.alpha;
    billboard->shaderValue = instance.meshDrawValue;
    if (!billboard->ready) return true;
    // The conversion cuts off the fraction, so a motion time of 2.9 still shows frame 2.
    billboard->currentFrame = int32_t(instance.motionState.frame);
    const math3d::S3D& c = billboard->centre;
    const math3d::SMatrix& v = frame.view;
    // Depth is the centre's z in view space, computed as a row vector times the view matrix. With
    // an unrotated view that shifts z by 5, a centre at z 10 gives 15. An ordinary view matrix
    // gives w = 1, so the division is skipped; w = 0 is skipped to avoid dividing by zero.
    float z = c.x * v.m[0][2] + c.y * v.m[1][2] + c.z * v.m[2][2] + v.m[3][2];
    const float w = c.x * v.m[0][3] + c.y * v.m[1][3] + c.z * v.m[2][3] + v.m[3][3];
    if (w != 0.0f && w != 1.0f) z /= w;
    billboard->depth = z;
    return billboard->WriteVertices(frame.right, frame.up);
  }
  if (instance.type == CInstance::kParticle) {
    particles::CParticleEffectView* view = ParticleView();
    if (!view || !frame.graph) return true;
    if (!view->Update(instance, frame.cameraPosition, frame.up, frame.right, frame.view, frame.projection, elapsed,
                      *frame.graph))
      return data::Report3DError(common::SJIS("パーティクルエフェクトビューのビルドに失敗しました"));
    return true;
  }
  if (instance.type == CInstance::kDebugLines) {
    if (instance.debugLines.empty()) {
      // Dropping the view is what removes the lines from the screen, as CollectDrawInstances adds
      // whatever line view exists.
      m_lines.reset();
      return true;
    }
    if (!m_lines) m_lines = std::make_unique<renderer::CLineListView>();
    if (!frame.graph) return true;
    const float colour[4] = {instance.mulColor.r, instance.mulColor.g, instance.mulColor.b, instance.mulColor.a};
    // Missing flags mean on. With the single entry 0, the depth test is off while depth writing,
    // having no entry, stays on.
    const bool depthTest = instance.viewFlags.size() < 1 || instance.viewFlags[0] != 0;
    const bool depthWrite = instance.viewFlags.size() < 2 || instance.viewFlags[1] != 0;
    return m_lines->SetLines(instance.debugLines, colour, depthTest, depthWrite, *frame.graph);
  }
  return true;
}

bool CInstanceView::UpdateShadowSphere(const models::CSphereVolume* sphere, const renderer::SViewUpdate& frame)
{
  const bool wanted = frame.debugMode && (*frame.debugMode)[2] != 0;
  if (!wanted) {
    // Switching the debug element off frees the sphere at the next model update; switching it on
    // again makes a new one.
    m_shadowSphere.reset();
    return true;
  }
  if (!sphere) return true;
  if (!m_shadowSphere) {
    // Its device objects are made once; without a device there is nothing to show yet.
    if (!frame.graph) return true;
    auto made = std::make_unique<drawables::CShadowSphere>();
    // A sphere the device cannot make is not shown this frame; the frame goes on.
    if (!made->Create(*frame.graph)) return true;
    m_shadowSphere = std::move(made);
  }
  m_shadowSphere->SetTransform(*sphere);
  return true;
}

// Applies the same comparisons as the build functions, so false means the next Build would replace
// or drop the drawable. Debug lines match on type alone because Update refills them from the
// instance.
bool CInstanceView::IsSame(const CInstance& instance, int32_t skinningFlag) const
{
  if (instance.type != m_type) return false;
  if (IsPolygonType(m_type)) {
    const drawables::CPolyObject* object = PolyObject();
    return !object || !object->ready || object->GetModel() == InstanceModel(instance);
  }
  if (IsMotionType(m_type)) {
    const drawables::CMotionObject* object = MotionObject();
    // The flag is reduced to a bool before comparing, as Build does, so the values 1 and 2 count
    // as the same setting.
    return !object || !object->IsReady() ||
           (object->GetModel() == InstanceModel(instance) && m_skinning == (skinningFlag != 0));
  }
  if (m_type == CInstance::kBillboard) {
    const drawables::CBillboard* billboard = Billboard();
    return !billboard || !billboard->ready ||
           (billboard->GetName() == instance.name && billboard->GetFrameCount() == instance.billboardFrameCount);
  }
  if (m_type == CInstance::kParticle) {
    const particles::CParticleEffectView* view = ParticleView();
    if (!view) return true;
    auto* definition = dynamic_cast<const particles::CParticleEffect*>(InstanceEffect(instance));
    return definition && view->GetEffectName() == instance.name && view->GetChangeCount() == definition->changeCount;
  }
  return true;
}

bool CInstanceView::BuildParticleCamera(CInstance& instance, math3d::SQuaternion& rotation, math3d::S3D& translation)
{
  particles::CParticleEffectView* view = m_type == CInstance::kParticle ? ParticleView() : nullptr;
  if (!view) return true;
  // Starts from the caller's rotation and position and writes back only after success, so the
  // caller's camera keeps its values when the build fails.
  particles::SParticleCamera camera{rotation, translation};
  if (!view->BuildCamera(instance, camera))
    return data::Report3DError(common::SJIS("パーティクルエフェクトビューのカメラビルドに失敗しました"));
  rotation = camera.orientation;
  translation = camera.position;
  return true;
}

// The list receives plain pointers while the view keeps ownership, so the drawables must not be
// released or rebuilt until the list has been used.
void CInstanceView::CollectDrawInstances(renderer::CDrawInstanceList& list)
{
  if (!m_shown) return;
  bool modelAdded = false;
  if (drawables::CPolyObject* object = PolyObject(); object && object->ready) list.Add(object), modelAdded = true;
  if (drawables::CMotionObject* object = MotionObject(); object && object->IsReady())
    list.Add(object), modelAdded = true;
  // The shadow sphere follows its model's drawable, and only that: a sphere left from a
  // drawable since dropped or being remade is not shown.
  if (m_shadowSphere && modelAdded) list.Add(m_shadowSphere.get());
  if (drawables::CBillboard* billboard = Billboard(); billboard && billboard->ready) list.Add(billboard);
  if (particles::CParticleEffectView* view = ParticleView()) list.Add(view);
  if (m_lines) list.Add(m_lines.get());
}

void CInstanceView::ApplyDrawOptions()
{
  if (!m_shown) return;
  if (drawables::CPolyObject* object = PolyObject(); object && object->ready) object->ApplyDrawOptions(false);
  if (particles::CParticleEffectView* view = ParticleView()) {
    // Particles shown by a model have their own static model drawable and get the options with
    // true instead of false; particles without one are skipped.
    for (size_t i = 0; i < view->GetParticleCount(); ++i)
      if (drawables::CPolyObject* object = view->GetParticle(i).GetPolyObject()) object->ApplyDrawOptions(true);
  }
}

bool CInstanceView::DrawShadowMap(renderer::IShadowCasterTarget& target, IGraphEngine& graph, int32_t shadowMode)
{
  if (!m_shown) return true;
  if (drawables::CPolyObject* object = PolyObject(); object && object->ready)
    return object->DrawShadowCaster(target, graph, shadowMode);
  if (drawables::CMotionObject* object = MotionObject(); object && object->IsReady())
    return object->DrawShadowCaster(target, graph, shadowMode);
  return true;
}

// Reads the castsShadow value that Update copied, so it reflects the last update. A sphere of
// radius 0 has no extent and is left out.
void CInstanceView::CollectBoundingVolume(models::CSphereVolumeList& list) const
{
  if (!m_shown) return;
  if (const drawables::CPolyObject* object = PolyObject();
      object && object->ready && object->castsShadow && object->GetBoundingSphere().radius != 0.0f)
    list.Add(object->GetBoundingSphere());
  if (const drawables::CMotionObject* object = MotionObject();
      object && object->IsReady() && object->castsShadow && object->GetShadowSphere().radius != 0.0f)
    list.Add(object->GetShadowSphere());
}

// Tells only whether a job is unfinished. It turns false once the job ends, even if the job failed
// or the device step is still to come, so it does not mean that the drawable is ready.
bool CInstanceView::IsLoading() const
{
  return Pending(m_polyPending) || Pending(m_motionPending) || Pending(m_billboardPending) ||
         Pending(m_particlesPending);
}

}  // namespace engine3d::core
