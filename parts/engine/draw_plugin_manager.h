#pragma once
// The drawing plug-in manager the component supplier hands out for the parts engine. For
// now it only keeps its count and its engine; the 3D layers that register with it come
// later.
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace parts::engine {

class CGUIEngine;

class CDrawD3DPluginManager final : public common::CPlainRefCount<IInterface> {
public:
  CDrawD3DPluginManager() = default;
  void SetEngine(CGUIEngine* engine) { m_engine = engine; }
  CGUIEngine* GetEngine() const { return m_engine; }

private:
  CGUIEngine* m_engine = nullptr;
};

}  // namespace parts::engine
