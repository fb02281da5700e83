/*
 * Runs the actual loads for one instance against the resource manager and fills in the instance's
 * resource fields. The polygon load goes from poly data to render model, skeleton, detection entry
 * and finally the definition values, and stops at the first step that fails. Motion and effect
 * loads also set the frame range in the matching motion state, so the playback clock has limits to
 * run in. The load bodies touch the instance without any locking of their own, so the caller has
 * to keep the entry thread off the same fields until a job is done.
 */
#include "engine3d/core/instance_jobs.h"

#include <initializer_list>

#include "engine3d/core/loaded_model.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/data/light_param_list.h"
#include "engine3d/geometry/detection_2d.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/skeleton/instance_motion.h"
#include "engine3d/skeleton/motion.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"

namespace engine3d::core {

using geometry::CInstance;

namespace {

// The message with each "%s" replaced by the next value, in order.
std::string JobMessage(const char* utf8Format, std::initializer_list<std::string> values)
{
  // The search resumes behind each inserted value, so a "%s" inside a value is not taken for a
  // placeholder. With "%s - %s" and the values "a%s" and "b", the first goes in at 0, the search
  // resumes at 3, and the result is "a%s - b".
  std::string text = common::SJIS(utf8Format);
  size_t from = 0;
  for (const std::string& value : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing and the field
// cannot be released twice.
void DropReference(IInterface*& object)
{
  if (object) object->Release();
  object = nullptr;
}

// The model's definitions: offset and scale into the base matrix, the shadow radii.
void ReadModelDefinitions(data::CResourceManager& resources, CInstance& instance)
{
  // Without a definition tree the scale stays 1 and both radii keep their values. A missing radius
  // key does the same, because the current value is passed as the default.
  IEXTreeReader* tree = resources.GetDefinitionTree(instance.name);
  math3d::S3D offset;
  float scale = 1.0f;
  if (tree) {
    if (IEXArrayReader* array = tree->GetArray(common::SJIS("オフセット位置"))) {
      offset.x = array->GetFloat(0, 0.0f);
      offset.y = array->GetFloat(1, 0.0f);
      offset.z = array->GetFloat(2, 0.0f);
    }
    scale = tree->GetFloat(common::SJIS("スケール"), 1.0f);
    instance.shadowBoneRadius = tree->GetFloat(common::SJIS("影ボーン半径"), instance.shadowBoneRadius);
    instance.roundShadowRadius = tree->GetFloat(common::SJIS("丸影半径"), instance.roundShadowRadius);
  }
  math3d::SMatrix base;
  // Scale sits on the diagonal and the offset in the fourth row, so the offset is stored as given
  // and is not multiplied by the scale.
  base.m[0][0] = base.m[1][1] = base.m[2][2] = scale;
  base.m[3][0] = offset.x;
  base.m[3][1] = offset.y;
  base.m[3][2] = offset.z;
  instance.baseMatrix = base;
}

}  // namespace

bool CInstanceJobs::LoadPolygon(CInstance& instance)
{
  if (!m_resources) return false;
  // Only these two types ask for the poly data with 1; the separate variants, and whatever other
  // type gets here, ask with 0.
  const bool combine = instance.type == CInstance::kPolygon || instance.type == CInstance::kMotion;
  auto* polyData = static_cast<models::CPolyData*>(m_resources->GetPolyData(instance.name, combine ? 1 : 0));
  if (!polyData)
    return data::Report3DError(JobMessage("ポリゴンデータ【 %s 】\nの読み込みに失敗しました", {instance.name}));
  auto loaded = std::make_shared<CLoadedModel>(polyData);
  // The model is attached before the skeleton exists, so a skeleton failure below returns false
  // with the model still held by the instance.
  instance.model = loaded;
  auto skeleton = std::make_unique<skeleton::CSkeleton>();
  if (!skeleton->Create(polyData, m_resources))
    return data::Report3DError(
        JobMessage("ポリゴンデータ【 %s 】\nからのスケルトン作成に失敗しました", {instance.name}));
  loaded->SetSkeleton(std::move(skeleton));
  // A model without a collision mesh, or an instance without a detection object, skips the
  // registration and still loads successfully.
  if (loaded->HasCollisionMesh() && instance.detection && !instance.detection->AddInstance(&instance))
    return data::Report3DError(
        JobMessage("ポリゴンデータ【 %s 】\nからの衝突判定マップの作成に失敗しました", {instance.name}));
  ReadModelDefinitions(*m_resources, instance);
  return true;
}

bool CInstanceJobs::LoadMotion(CInstance& instance, bool next)
{
  // Target, name and state are all picked by the same flag, so current and next motion share one
  // path without touching each other's fields.
  IInterface*& target = next ? instance.nextMotion : instance.motion;
  const std::string& motionName = next ? instance.nextMotionName : instance.motionName;
  auto* motion = new skeleton::CMotion(m_resources);
  // The null check comes first, so SetMotion is not tried without a resource manager. On failure
  // both the new object and the previously held motion are released, which leaves the target null
  // rather than showing an outdated motion.
  if (!m_resources || !motion->SetMotion(instance.name, motionName)) {
    motion->Release();
    DropReference(target);
    return data::Report3DError(JobMessage(next ? "ネクストモーション【 %s - %s 】\nの読み込みに失敗しました"
                                               : "モーション【 %s - %s 】\nの読み込みに失敗しました",
                                          {instance.name, motionName}));
  }
  DropReference(target);
  // The reference from new passes to the instance here, so there is no Release on this path.
  target = motion;
  ReadMotionDefinitions(*m_resources, instance.name, motionName,
                        next ? instance.nextMotionState : instance.motionState);
  return true;
}

bool CInstanceJobs::LoadLightParam(CInstance& instance)
{
  // Dropping the old list first means that a failed load leaves null, which is also what the check
  // below tests.
  DropReference(instance.lightParams);
  instance.lightParams = m_resources ? m_resources->LoadLightParamList(instance.name) : nullptr;
  if (!instance.lightParams)
    return data::Report3DError(JobMessage("ライトパラメータデータ【 %s 】\nの読み込みに失敗しました", {instance.name}));
  return true;
}

bool CInstanceJobs::LoadParticleEffect(CInstance& instance)
{
  DropReference(instance.particleEffect);
  instance.particleEffect = m_resources ? m_resources->LoadParticleEffect(instance.name) : nullptr;
  if (!instance.particleEffect)
    return data::Report3DError(JobMessage("パーティクルエフェクト【 %s 】\nの読み込みに失敗しました", {instance.name}));
  // The effect must be in place before this call, which reads it back from the instance to set the
  // playback range.
  return UpdateEffectFrameRange(instance);
}

IInterface* CInstanceJobs::NewLightParams() { return new data::CLightParamList(); }

void CInstanceJobs::ReportError(const std::string& message) { data::Report3DError(message); }

void CInstanceJobs::PrepareInstance(CInstance& instance)
{
  // The lambda captures nothing and gets the instance as an argument, so it does not depend on
  // this jobs object staying alive. While the model is pending, the instance simply goes unposed
  // for that call.
  instance.poseMotion = [](CInstance& posed, float elapsedMs) {
    // The skeleton belongs to the model, which a pending model job is still making.
    if (CInstanceLoader::IsPending(posed.polyDataPending)) return;
    if (skeleton::CSkeleton* bones = SkeletonOf(posed)) skeleton::PoseInstanceMotion(posed, *bones, elapsedMs);
  };
  instance.reportError = [](const std::string& message) { data::Report3DError(message); };
}

void ReadMotionDefinitions(data::CResourceManager& resources, const std::string& model, const std::string& motionName,
                           geometry::CMotionState& state)
{
  IEXTreeReader* motions = resources.GetDefinitionTree(model + common::SJIS(".モーション"));
  if (!motions) return;
  const int count = motions->GetNodeCount();
  for (int i = 0; i < count; ++i) {
    common::CStringWrapper nodeName;
    // Nodes without a name or a subtree are skipped, so one incomplete entry does not end the
    // search.
    if (!motions->GetNodeName(&nodeName, i)) continue;
    IEXTreeReader* node = motions->GetTree(nodeName.Get());
    if (!node) continue;
    common::CStringWrapper name;
    node->GetString(&name, common::SJIS("モーション名"), "");
    if (std::string(name.Get()) != motionName) continue;
    IEXArrayReader* frames = node->GetArray(common::SJIS("フレーム"));
    // The range must be set before the loop, which uses it as its default. Frames 10 and 50
    // without a loop array give a loop of 10 to 50; a loop array of 20 and 40 gives 20 to 40. The
    // return below makes the first match win over later duplicates.
    state.firstFrame = frames ? frames->GetFloat(0, 0.0f) : 0.0f;
    state.lastFrame = frames ? frames->GetFloat(1, 0.0f) : 0.0f;
    IEXArrayReader* loop = node->GetArray(common::SJIS("ループフレーム"));
    state.loopStart = loop ? loop->GetFloat(0, state.firstFrame) : state.firstFrame;
    state.loopEnd = loop ? loop->GetFloat(1, state.lastFrame) : state.lastFrame;
    return;
  }
}

bool UpdateEffectFrameRange(CInstance& instance)
{
  const auto* effect = static_cast<const particles::CParticleEffect*>(instance.particleEffect);
  // No effect counts as success, and the motion state is left as it was.
  if (!effect) return true;
  int32_t first = 0, last = 0;
  effect->GetFrameRange(first, last);
  instance.motionState.firstFrame = float(first);
  instance.motionState.lastFrame = float(last);
  int32_t loopStart = -1, loopEnd = -1;
  const bool looped = effect->GetLoopFrame(loopStart, loopEnd);
  // For a range of 0 to 120, loop frames 30 and 90 give a loop of 30 to 90; without a loop the
  // whole 0 to 120 repeats.
  instance.motionState.loopStart = looped ? float(loopStart) : float(first);
  instance.motionState.loopEnd = looped ? float(loopEnd) : float(last);
  return true;
}

}  // namespace engine3d::core
