#include "shell/mainsystem/component_supplier.h"

#include "shell/components/stand_ins.h"
#include "shell/mainsystem/guids.h"
#include "shell/mainsystem/registry.h"

namespace korv40 {

int CComponentSupplier::Release()
{
  int count = --m_count;
  if (count == 0) delete this;
  return count;
}

IMainSystem* CComponentSupplier::GetMainSystem() { return mainsystem::GetMainSystem(); }

void* CComponentSupplier::GetComponent(const GUID* guid)
{
  if (!guid) return nullptr;
  const GUID& g = *guid;
  if (g == guids::IDecodeCG || g == guids::IDecodeCG2) return components::ImageDecoderAddRef();
  if (g == guids::IGraph) return components::SoftwareGraph();
  if (g == guids::ISurfaceFactory) return components::SurfaceFactoryAddRef();
  if (g == guids::IDrawD3DPluginManager) return components::DrawPluginManagerAddRef();
  if (g == guids::IGavrelModelEngine) return components::ModelEngine();
  for (const GUID& c : guids::kCompressorGuids) {
    if (g == c) return components::CreateCompressorObject(g);
  }
  return nullptr;
}

}  // namespace korv40
