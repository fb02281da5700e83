#pragma once
// Load jobs that make small counted stand-ins instead of reading files, optionally held
// at a gate until the test lets them go, and counting what they did.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine3d/core/instance_loading.h"
#include "engine3d/data/light_param_list.h"
#include "foundation/common/ref_forms.h"

namespace engine3d_instances_test {

using engine3d::geometry::CInstance;

// A loaded resource; counts its destructions.
class CFakeResource final : public common::CLockedRefCount<IInterface> {
public:
  explicit CFakeResource(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
  ~CFakeResource() override { ++m_destroyed; }

private:
  std::atomic<int>& m_destroyed;
};

class CFakeJobs final : public engine3d::core::IInstanceJobs {
public:
  // Jobs block in their body until Open.
  void Hold()
  {
    std::lock_guard lock(m_mutex);
    m_held = true;
  }
  void Open()
  {
    {
      std::lock_guard lock(m_mutex);
      m_held = false;
    }
    m_opened.notify_all();
  }

  bool LoadPolygon(CInstance& instance) override
  {
    Gate();
    ++polygonLoads;
    if (!succeed) return false;
    // What a model's definitions would give.
    instance.shadowBoneRadius = 7.0f;
    instance.roundShadowRadius = 8.0f;
    return true;
  }
  bool LoadMotion(CInstance& instance, bool next) override
  {
    Gate();
    ++motionLoads;
    if (!succeed) return false;
    (next ? instance.nextMotion : instance.motion) = new CFakeResource(destroyed);
    return true;
  }
  bool LoadLightParam(CInstance& instance) override
  {
    Gate();
    if (!succeed) return false;
    auto* light = new engine3d::data::CLightParamList();
    light->Set(40, 4.0f);
    instance.lightParams = light;
    return true;
  }
  bool LoadParticleEffect(CInstance& instance) override
  {
    Gate();
    if (!succeed) return false;
    instance.particleEffect = new CFakeResource(destroyed);
    return true;
  }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  IInterface* NewLightParams() override { return new engine3d::data::CLightParamList(); }
  void ReportError(const std::string& message) override
  {
    std::lock_guard lock(m_mutex);
    errors.push_back(message);
  }

  std::atomic<bool> succeed{true};
  std::atomic<int> polygonLoads{0};
  std::atomic<int> motionLoads{0};
  std::atomic<int> destroyed{0};
  std::atomic<int> waiting{0};  // jobs standing at the gate
  std::set<std::string> files;
  std::vector<std::string> errors;

private:
  void Gate()
  {
    std::unique_lock lock(m_mutex);
    ++waiting;
    m_opened.wait(lock, [&] { return !m_held; });
    --waiting;
  }

  std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_held = false;
};

}  // namespace engine3d_instances_test
