#pragma once
// The 3D engine's one application object: the plug-in list (one scene per 3D layer part),
// the background worker every scene shares, membership in the per-frame model registry
// and the draw-mode switch of the scenes. A plug-in is created only once the registry, the
// renderer and a running worker are there: any failure answers -1 and leaves no half-made
// plug-in, while what was obtained before it stays for the next attempt. Its frame step
// (the registry's call) builds every scene's model in index order and then lets the
// resource caches drop what nobody holds. Entry thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "contracts/engine3d/model_registry.h"
#include "contracts/graphics/graph_engine.h"
#include "contracts/machine/host_faces.h"
#include "engine3d/core/instance_jobs.h"
#include "engine3d/core/plugin_library.h"
#include "engine3d/core/scene_owner.h"
#include "engine3d/data/resource_manager.h"
#include "foundation/thread/worker.h"

namespace engine3d::core {

class CApp final : public IGavrelModel {
public:
  struct SServices {
    // The registry (not counted), or null when there is none.
    std::function<IGavrelModelEngine*()> registry;
    // The renderer with a reference for the caller, or null.
    std::function<IGraphEngine*()> graphEngine;
    // Drops cached resources nobody holds any more (after each frame step).
    std::function<void()> purgeCaches;
    std::function<void(const std::string&)> reportError;
    // The one resource manager, opened; null when it cannot be had. Asked on every
    // creation until it gives one. Without a maker the scenes go without resources.
    std::function<std::unique_ptr<data::CResourceManager>()> makeResources;
    // The frame clock of the scenes. With one, every new plug-in gets a renderer of its
    // own whose view draws the scene's instances on the renderer's GL device.
    std::function<korv43vm::ITimer*()> clock;
  };

  // `plugins` outlives the application object.
  CApp(CScene3DPlugins& plugins, SServices services);
  // Clears the worker first, then destroys the plug-ins (every scene's device objects go
  // with its view), leaves the registry, deletes the resource manager and lets the
  // renderer go.
  ~CApp();
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // Through the plug-in list, whose every creation (also a 3D layer's own) first passes
  // the application's checks.
  int32_t CreatePlugin() { return m_plugins.CreatePlugin(); }
  bool DestroyPlugin(int32_t index) { return m_plugins.DestroyPlugin(index); }
  // Mode below 1: the scene stops drawing and every scene's part is unbound. Mode 1 and
  // up needs the renderer's device (else reported, true, the mode kept); switching a
  // scene from below 1 binds every scene's part again. False for a bad index.
  bool SetDrawMode(int32_t index, int32_t mode);
  // The scene's draw mode; -1 for a bad index.
  int32_t GetDrawMode(int32_t index) const;
  // Builds every scene's model; the first failure answers false at once, with no purge.
  bool Update() override;
  // Before a device reset: every scene's view drops its device objects, then the renderer
  // is let go; the next plug-in creation fetches it.
  bool ReleaseDeviceObjects();

  thread::CWorkerThreadManager& Worker() { return m_worker; }
  CScene3DPlugins& Plugins() { return m_plugins; }
  // Null until the first plug-in creation made it.
  data::CResourceManager* Resources() const { return m_resources.get(); }
  CSceneOwner& SceneOwner() { return m_owner; }
  bool IsRegistered() const { return m_registry != nullptr; }

private:
  // The renderer, a running worker and registry membership, each got once and kept.
  bool PrepareCreation();

  std::unique_ptr<renderer::CPlugin> MakeRenderer();

  CScene3DPlugins& m_plugins;
  SServices m_services;
  thread::CWorkerThreadManager m_worker;
  std::unique_ptr<data::CResourceManager> m_resources;
  CInstanceJobs m_jobs{nullptr};
  CSceneOwner m_owner;
  IGraphEngine* m_graph = nullptr;           // one reference
  IGavrelModelEngine* m_registry = nullptr;  // set once joined
};

}  // namespace engine3d::core
