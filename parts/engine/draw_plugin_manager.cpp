/*
 * Passes plug-ins on to the views of scene A's parts that show a 3D layer in state 1, found by
 * part number or by walking the whole table.
 */
#include "parts/engine/draw_plugin_manager.h"

#include "parts/engine/parts_engine.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/parts_view.h"

namespace parts::engine {
namespace {

sprites::CGUIPartsView* LayerViewOf(core::CGUIComponent& part)
{
  core::CGUIView* view = part.GetView();
  if (!view || view->GetType(1) != sprites::k3DLayerSpriteKind) return nullptr;
  return dynamic_cast<sprites::CGUIPartsView*>(view);
}

}  // namespace

sprites::CGUIPartsView* CDrawD3DPluginManager::LayerView(int32_t partNumber, bool& exists) const
{
  core::CGUIComponent* part = m_engine ? m_engine->GetSceneA().GetTable().FindComponent(partNumber) : nullptr;
  exists = part != nullptr;
  return part ? LayerViewOf(*part) : nullptr;
}

bool CDrawD3DPluginManager::AttachPlugin(int32_t partNumber, IDrawD3DPlugin* plugin)
{
  bool exists = false;
  sprites::CGUIPartsView* view = LayerView(partNumber, exists);
  // A part that exists without a 3D layer counts as success with nothing bound; an unknown number
  // or a missing engine gives false.
  if (!view) return exists;
  return view->Set3DLayerSurface(plugin);
}

bool CDrawD3DPluginManager::DetachPlugin(int32_t partNumber)
{
  bool exists = false;
  sprites::CGUIPartsView* view = LayerView(partNumber, exists);
  if (!view) return exists;
  return view->Clear3DLayerSurface();
}

bool CDrawD3DPluginManager::DetachPluginFromAll(IDrawD3DPlugin* plugin)
{
  if (!m_engine) return false;
  bool released = false;
  m_engine->GetSceneA().GetTable().ForEachComponent([&](core::CGUIComponent& part) {
    // The walk itself runs on after a release, so this check keeps it to one layer per call.
    if (released) return;
    if (sprites::CGUIPartsView* view = LayerViewOf(part)) released = view->Release3DLayerSurface(plugin);
  });
  return released;
}

}  // namespace parts::engine
