#pragma once
// Loading an instance's resources by name: the start protocol shared by the model, motion,
// next-motion, light and particle loads. Each load has a pending flag on the instance; a
// set flag means its job is queued or running and is the only writer of that resource until
// the job clears the flag, which every job does when it ends, failed or not. The entry
// thread waits for the worker to be idle before it releases or replaces a pending resource;
// no job ever waits for the worker. With asynchronous loading off (or no worker) the job
// body runs inline and no flag stays set. Pending flags are read and written as atomics.
#include <cstdint>
#include <string>

#include "engine3d/geometry/instance.h"

namespace engine3d::core {

// The bodies of the load jobs, run on the worker or inline. Each reads the instance's name
// and type and writes only its own resource (the model job also `baseMatrix` and the shadow
// radii; the motion and particle jobs the motion state's range), reports its own failures
// and never waits for the worker. It must outlive every job posted with it.
class IInstanceJobs {
public:
  virtual bool LoadPolygon(geometry::CInstance& instance) = 0;
  // `next`: the next motion (nextMotionName into nextMotion) instead of the current one.
  virtual bool LoadMotion(geometry::CInstance& instance, bool next) = 0;
  virtual bool LoadLightParam(geometry::CInstance& instance) = 0;
  virtual bool LoadParticleEffect(geometry::CInstance& instance) = 0;
  // Whether a resource file exists (relative to the resource folders).
  virtual bool Exists(const std::string& path) = 0;
  // Default light parameters (a counted object with one reference for the caller), or null.
  virtual IInterface* NewLightParams() = 0;
  virtual void ReportError(const std::string& message) = 0;
  // Fills a new instance's seams (motion posing, error reporting); nothing by default.
  virtual void PrepareInstance(geometry::CInstance&) {}

protected:
  ~IInstanceJobs() = default;
};

class CInstanceLoader {
public:
  static constexpr int kMaxBillboardFrames = 10000;

  explicit CInstanceLoader(IInstanceJobs& jobs) : m_jobs(jobs) {}

  // True, nothing loaded, for the current name (even when its earlier load failed);
  // otherwise waits for the instance's pending jobs (they read the name), stores the name
  // and loads by type: 1, 2, 10, 11 the model, 3 the billboard
  // frames, 4 the light parameters, 8 the particle effect, any other type nothing (true).
  bool LoadByName(geometry::CInstance& instance, const std::string& name);
  // A model to load drops the current motion and its name first (a new model invalidates
  // it), waiting for its pending job.
  bool LoadPolygon(geometry::CInstance& instance);
  // False with a report when the instance has no name yet.
  bool LoadMotion(geometry::CInstance& instance, const std::string& motionName);
  bool LoadNextMotion(geometry::CInstance& instance, const std::string& motionName);
  bool LoadLightParam(geometry::CInstance& instance);
  bool LoadParticleEffect(geometry::CInstance& instance);
  // Counts the frames "<base>[1].png", "<base>[2].png", ... after "<base>.png", where base
  // is the name and its last component; false, no frames, without "<base>.png". The count
  // stops at kMaxBillboardFrames.
  bool LoadBillboardTextures(geometry::CInstance& instance);
  // Default light parameters when the instance has none; true.
  bool CreateLightParam(geometry::CInstance& instance);
  // Waits for a pending job, then drops the resource and its name.
  static void ReleaseMotion(geometry::CInstance& instance);
  static void ReleaseNextMotion(geometry::CInstance& instance);

  // Whether any load of the instance is pending.
  static bool IsLoading(const geometry::CInstance& instance);
  // The flag as the worker's jobs see it.
  static bool IsPending(const uint8_t& flag);

  IInstanceJobs& Jobs() { return m_jobs; }

private:
  bool Start(geometry::CInstance& instance, uint8_t& flag, bool (*body)(IInstanceJobs&, geometry::CInstance&));

  IInstanceJobs& m_jobs;
};

}  // namespace engine3d::core
