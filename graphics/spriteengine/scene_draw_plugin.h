#pragma once
// The sprite engine's drawing plug-in: registered with the graphics engine, it draws the
// engine's scene inside whatever frame the graphics engine runs (the window's present or
// a capture into a surface).
#include "contracts/graphics/dx_plugin.h"
#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/ref_forms.h"

namespace glrenderer {
class CGraphEngine;
}

namespace spriteengine {

class CMerritEngine;

class CSceneDrawPlugin final : public common::CPlainRefCount<IDXPlugin> {
public:
  explicit CSceneDrawPlugin(CMerritEngine* engine) : m_engine(engine) {}
  ~CSceneDrawPlugin() override;
  CSceneDrawPlugin(const CSceneDrawPlugin&) = delete;
  CSceneDrawPlugin& operator=(const CSceneDrawPlugin&) = delete;

  // Takes the graphics engine of `mainSystem` (once), makes its device and registers this
  // plug-in with it.
  bool Attach(IMainSystem* mainSystem);
  glrenderer::CGraphEngine* GetGraphEngine() const { return m_graph; }

  bool BeginFrame() override { return true; }
  bool Draw() override;
  // Also detaches: the scene draws nothing until the engine builds its plug-in again.
  void ReleaseDeviceObjects() override;
  bool IsEnabled() override { return true; }

private:
  CMerritEngine* m_engine;
  glrenderer::CGraphEngine* m_graph = nullptr;  // one reference while attached
};

}  // namespace spriteengine
