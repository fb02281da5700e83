#pragma once
// The 3D engine's plug-in list: drawing plug-ins by index, each bound to the part it draws
// into, shown there through the drawing plug-in manager, and a small 3D state per plug-in
// (the scene's clear colour) that its state record carries. Once the list is given a
// maker of renderers, every new plug-in gets a renderer of its own, which builds and draws
// the layer's view; without one the plug-ins draw nothing. The 3D application object sets
// the gate every creation passes first (renderer, worker, model registry).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "contracts/engine3d/plugin_library.h"
#include "engine3d/renderer/cassor_engine.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::core {

// A drawing plug-in of the library: the part it draws into (-1 at first) and its scene.
// With a renderer, the layer's view is built and drawn by it.
class CLayerPlugin final : public common::CPlainRefCount<IDrawD3DPlugin> {
public:
  bool Build() override { return !renderer || renderer->Build(); }
  bool Draw() override { return !renderer || renderer->Draw(); }

  int32_t partNumber = -1;
  int32_t drawMode = 0;                // the scene's draw mode while it has no renderer
  uint32_t clearColour = 0xFF000000u;  // 0xAARRGGBB
  std::unique_ptr<renderer::CPlugin> renderer;
};

class CScene3DPlugins final : public I3DPluginLibrary {
public:
  // Where the drawing plug-in manager comes from (the component supplier): a reference
  // for the caller, or null.
  using ManagerSource = std::function<IDrawD3DPluginManager*()>;
  // A new plug-in's renderer, its engine initialised; null when it cannot be made.
  using RendererMaker = std::function<std::unique_ptr<renderer::CPlugin>()>;

  explicit CScene3DPlugins(ManagerSource source = {}) : m_source(std::move(source)) {}
  // Destroys every plug-in left.
  ~CScene3DPlugins();
  CScene3DPlugins(const CScene3DPlugins&) = delete;
  CScene3DPlugins& operator=(const CScene3DPlugins&) = delete;

  void SetManagerSource(ManagerSource source) { m_source = std::move(source); }
  // Plug-ins made from now on get a renderer from the maker; -1 for a plug-in when it
  // gives none. An empty maker: plug-ins without renderers.
  void SetRendererMaker(RendererMaker maker) { m_rendererMaker = std::move(maker); }
  // Asked before every creation, whoever creates: false makes it fail (-1) with nothing
  // made. An empty gate lets every creation through.
  void SetCreateGate(std::function<bool()> gate) { m_createGate = std::move(gate); }

  // The first plug-in fetches the manager; it is held until the list is empty again.
  int32_t CreatePlugin() override;
  // Keeps the part number and shows the plug-in there at once (while drawing is on); a
  // plug-in moved from another part leaves that one.
  bool BindPluginSprite(int32_t index, int32_t partNumber) override;
  // Detaches the plug-in from its part and from any layer still showing it, then releases.
  bool DestroyPlugin(int32_t index) override;
  bool IsPlugin(int32_t index) override { return GetPlugin(index) != nullptr; }
  int32_t GetPluginPart(int32_t index) override;
  IDrawD3DPluginManager* GetDrawPluginManager() override { return m_manager; }
  // A plug-in with a renderer: the renderer's record. Without one: version 1, then the
  // clear colour (read by both).
  bool SaveState(int32_t index, fileimage::CFileImageMaker& out) override;
  bool LoadState(int32_t index, fileimage::CFileImageAnalyser& in) override;

  // A change of drawing mode: every live plug-in shown at its part, or all taken away.
  void SetDrawing(bool on);
  // Destroys every plug-in.
  void DestroyAll();
  // After the manager's owner has gone: the manager is forgotten without a call and the
  // plug-ins left are released.
  void Reset();
  // Null for an index without a plug-in; not owned by the caller.
  CLayerPlugin* GetPlugin(int32_t index) const;
  size_t GetListSize() const { return m_plugins.size(); }

private:
  ManagerSource m_source;
  RendererMaker m_rendererMaker;
  std::function<bool()> m_createGate;
  IDrawD3DPluginManager* m_manager = nullptr;  // one reference while plug-ins live
  std::vector<CLayerPlugin*> m_plugins;        // one reference each; null = empty entry
  bool m_drawing = true;
};

// The process's library (the program's 3D functions address it).
CScene3DPlugins& ProcessPlugins();
int32_t Scene3DLib_CreatePlugin();
bool Scene3DLib_BindPluginSprite(int32_t index, int32_t partNumber);
bool Scene3DLib_DestroyPlugin(int32_t index);

}  // namespace engine3d::core
