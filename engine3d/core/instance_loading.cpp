/*
 * Decides when and where an instance's resources are loaded, while the load bodies themselves sit
 * behind the jobs interface. Worker loads follow one pattern: wait for a pending job of that
 * resource, release what is held, then start the new load with its pending flag raised. The load
 * runs on the worker if the instance allows it and the worker is running, otherwise inline. The
 * one-byte flags are the only signal between the two threads, so fields a job writes must not be
 * touched while its flag is set.
 */
#include "engine3d/core/instance_loading.h"

#include <atomic>
#include <cstdio>

#include "foundation/common/path_text.h"
#include "foundation/common/ref_forms.h"
#include "foundation/common/sjis.h"
#include "foundation/thread/worker.h"

namespace engine3d::core {

using geometry::CInstance;

namespace {

using JobBody = bool (*)(IInstanceJobs&, CInstance&);

// Acquire here pairs with release in StoreFlag: a thread that reads the 0 stored by a job also
// sees every resource field the job wrote before it.
uint8_t LoadFlag(const uint8_t& flag) { return std::atomic_ref<const uint8_t>(flag).load(std::memory_order_acquire); }
void StoreFlag(uint8_t& flag, uint8_t value) { std::atomic_ref<uint8_t>(flag).store(value, std::memory_order_release); }

// Waits for the worker when the flag is set, then clears it.
void WaitForJob(CInstance& instance, uint8_t& flag)
{
  // This waits for the worker to go idle, not just for this one job, so it can take as long as
  // everything still queued.
  if (LoadFlag(flag) && instance.worker) instance.worker->WaitUntilIdle();
  StoreFlag(flag, 0);
}

void ReleaseHeld(IInterface*& object)
{
  if (object) object->Release();
  object = nullptr;
}

// One load on the worker. The flag is cleared as the job's last touch of the instance, so
// an owner that waited for the flag may drop the instance at once after.
class CLoadJob final : public common::CPlainRefCount<IWorkerThread> {
public:
  // The job keeps references to the instance and its flag, so both must stay alive until the flag
  // is cleared.
  CLoadJob(IInstanceJobs& jobs, CInstance& instance, uint8_t& flag, JobBody body)
      : m_jobs(jobs), m_instance(instance), m_flag(flag), m_body(body)
  {
  }
  void Run() override
  {
    // The result is dropped because nobody waits for it; a failure shows only through what the
    // body reports and the resource it leaves unset.
    m_body(m_jobs, m_instance);
    StoreFlag(m_flag, 0);
  }

private:
  IInstanceJobs& m_jobs;
  CInstance& m_instance;
  uint8_t& m_flag;
  JobBody m_body;
};

// These adapters give the loads one signature, so Start can take any of them as a plain function
// pointer, with the motion variant already fixed.
bool PolygonBody(IInstanceJobs& jobs, CInstance& instance) { return jobs.LoadPolygon(instance); }
bool MotionBody(IInstanceJobs& jobs, CInstance& instance) { return jobs.LoadMotion(instance, false); }
bool NextMotionBody(IInstanceJobs& jobs, CInstance& instance) { return jobs.LoadMotion(instance, true); }
bool LightBody(IInstanceJobs& jobs, CInstance& instance) { return jobs.LoadLightParam(instance); }
bool ParticleBody(IInstanceJobs& jobs, CInstance& instance) { return jobs.LoadParticleEffect(instance); }

std::string Replace(const char* format, const std::string& value)
{
  std::string text = common::SJIS(format);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

bool CInstanceLoader::IsPending(const uint8_t& flag) { return LoadFlag(flag) != 0; }

bool CInstanceLoader::IsLoading(const CInstance& instance)
{
  return IsPending(instance.polyDataPending) || IsPending(instance.motionPending) ||
         IsPending(instance.nextMotionPending) || IsPending(instance.lightParamsPending) ||
         IsPending(instance.particleEffectPending);
}

bool CInstanceLoader::Start(CInstance& instance, uint8_t& flag, JobBody body)
{
  // Raised before posting: if it were set afterwards, a quick job could clear it first and the
  // flag would then stay at 1 with nothing running.
  StoreFlag(flag, 1);
  if (instance.asyncLoad && instance.worker && instance.worker->IsRunning()) {
    instance.worker->Post(new CLoadJob(m_jobs, instance, flag, body));
    // True here means queued, not loaded; only the inline path below returns the real outcome.
    return true;
  }
  const bool loaded = body(m_jobs, instance);
  StoreFlag(flag, 0);
  return loaded;
}

bool CInstanceLoader::LoadByName(CInstance& instance, const std::string& name)
{
  // The same name counts as already loaded, so changing just the type and calling this again loads
  // nothing.
  if (name == instance.name) return true;
  // Jobs read the name on the worker, so it must not be changed while one of them is pending.
  if (IsLoading(instance) && instance.worker) instance.worker->WaitUntilIdle();
  instance.name = name;
  switch (instance.type) {
  case CInstance::kPolygon:
  case CInstance::kMotion:
  case CInstance::kPolygonSeparate:
  case CInstance::kMotionSeparate: return LoadPolygon(instance);
  case CInstance::kBillboard: return LoadBillboardTextures(instance);
  case CInstance::kLight: return LoadLightParam(instance);
  case CInstance::kParticle: return LoadParticleEffect(instance);
  default: return true;
  }
}

bool CInstanceLoader::LoadPolygon(CInstance& instance)
{
  // The wait comes before the release, since a running job could otherwise still be writing the
  // model that is being dropped.
  WaitForJob(instance, instance.polyDataPending);
  instance.ReleasePolygon();
  instance.boneMatrices.clear();
  if (instance.name.empty()) return true;
  // Done here rather than in the job, so that no job touches the motion the entry thread
  // poses with.
  ReleaseMotion(instance);
  // The motion and its name are gone by now, so a caller has to load the motion after the model,
  // not before.
  return Start(instance, instance.polyDataPending, PolygonBody);
}

bool CInstanceLoader::LoadMotion(CInstance& instance, const std::string& motionName)
{
  // The old motion goes first, even if the checks below then refuse the new one.
  ReleaseMotion(instance);
  if (instance.name.empty()) {
    m_jobs.ReportError(
        Replace("モーション【 %s 】のロードにおいて、オブジェクトがロードされていませんでした", motionName));
    return false;
  }
  // Stored before Start because the job takes the motion name from the instance. An empty name
  // just unloads.
  instance.motionName = motionName;
  if (motionName.empty()) return true;
  return Start(instance, instance.motionPending, MotionBody);
}

bool CInstanceLoader::LoadNextMotion(CInstance& instance, const std::string& motionName)
{
  // The next motion has its own flag, so it can be queued while the current motion is still
  // pending.
  ReleaseNextMotion(instance);
  if (instance.name.empty()) {
    m_jobs.ReportError(
        Replace("ネクストモーション【 %s 】のロードにおいて、オブジェクトがロードされていませんでした", motionName));
    return false;
  }
  instance.nextMotionName = motionName;
  if (motionName.empty()) return true;
  return Start(instance, instance.nextMotionPending, NextMotionBody);
}

bool CInstanceLoader::LoadLightParam(CInstance& instance)
{
  WaitForJob(instance, instance.lightParamsPending);
  ReleaseHeld(instance.lightParams);
  // An empty name means unload: the old list is already released, and that counts as success.
  if (instance.name.empty()) return true;
  return Start(instance, instance.lightParamsPending, LightBody);
}

bool CInstanceLoader::LoadParticleEffect(CInstance& instance)
{
  // The effect job also writes the motion state's frame range, another reason to let an earlier
  // one finish first.
  WaitForJob(instance, instance.particleEffectPending);
  ReleaseHeld(instance.particleEffect);
  if (instance.name.empty()) return true;
  return Start(instance, instance.particleEffectPending, ParticleBody);
}

bool CInstanceLoader::LoadBillboardTextures(CInstance& instance)
{
  // Only checks which files exist, directly on the calling thread, so no pending flag is involved.
  // The count is reset first and stays 0 if the base image is missing.
  instance.billboardFrameCount = 0;
  if (instance.name.empty()) return true;
  const std::string base = common::AddPathSeparator(instance.name) + common::GetFileNamePart(instance.name);
  if (!m_jobs.Exists(base + ".png")) return false;
  int frames = 1;
  // Frame 0 is the plain image and later ones carry an index. If base.png, base[1].png and
  // base[2].png exist but base[3].png does not, the loop stops at 3, which is also the count. The
  // first gap ends the search, and kMaxBillboardFrames caps it.
  for (; frames < kMaxBillboardFrames; ++frames) {
    char frame[24];
    std::snprintf(frame, sizeof frame, "[%d]", frames);
    if (!m_jobs.Exists(base + frame + ".png")) break;
  }
  instance.billboardFrameCount = frames;
  return true;
}

bool CInstanceLoader::CreateLightParam(CInstance& instance)
{
  // A list already held is kept, so repeated calls do not discard its values.
  if (!instance.lightParams) instance.lightParams = m_jobs.NewLightParams();
  return true;
}

void CInstanceLoader::ReleaseMotion(CInstance& instance)
{
  // The job both reads the name and writes the motion, so both are cleared only after the wait.
  WaitForJob(instance, instance.motionPending);
  ReleaseHeld(instance.motion);
  instance.motionName.clear();
}

void CInstanceLoader::ReleaseNextMotion(CInstance& instance)
{
  WaitForJob(instance, instance.nextMotionPending);
  ReleaseHeld(instance.nextMotion);
  instance.nextMotionName.clear();
}

}  // namespace engine3d::core
