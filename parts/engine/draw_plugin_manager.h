#pragma once
// The drawing plug-in manager the component supplier hands out for the parts engine: the
// 3D engine's plug-in library binds its drawing plug-ins to the 3D layers (kind 25) that
// parts of scene A show in state 1, by part number. It keeps no state but its count and
// its engine; the engine owns it, and no release destroys it.
#include <cstdint>

#include "contracts/graphics/draw_d3d_plugin_manager.h"
#include "foundation/common/ref_forms.h"

namespace parts::sprites {
class CGUIPartsView;
}

namespace parts::engine {

class CGUIEngine;

class CDrawD3DPluginManager final : public common::COwnedRefCount<IDrawD3DPluginManager> {
public:
  CDrawD3DPluginManager() = default;
  void SetEngine(CGUIEngine* engine) { m_engine = engine; }
  CGUIEngine* GetEngine() const { return m_engine; }

  bool AttachPlugin(int32_t partNumber, IDrawD3DPlugin* plugin) override;
  bool DetachPlugin(int32_t partNumber) override;
  // Goes on past layers that do not show the plug-in, so that the one that does lets go.
  bool DetachPluginFromAll(IDrawD3DPlugin* plugin) override;

private:
  // The part's plain view when it shows a 3D layer in state 1; `exists` tells whether
  // the part was found at all.
  sprites::CGUIPartsView* LayerView(int32_t partNumber, bool& exists) const;

  CGUIEngine* m_engine = nullptr;
};

}  // namespace parts::engine
