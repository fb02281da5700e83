/*
 * Turns an interface GUID into an object by comparing it with the known ones in turn, and returns
 * null for a null or unknown GUID. The zlib objects come from a create call at each request, the
 * compressors differing only in their level.
 */
#include "shell/mainsystem/component_supplier.h"

#include "contracts/mainsystem/guids.h"
#include "foundation/feldor/compressor.h"
#include "services/registry/interface_registry.h"
#include "shell/components/stand_ins.h"

namespace korv40 {

IMainSystem* CComponentSupplier::GetMainSystem() { return korv40::mainsystem::GetMainSystem(); }

void* CComponentSupplier::GetComponent(const GUID* guid)
{
  if (!guid) return nullptr;
  const GUID& g = *guid;
  if (g == guids::IDecodeCG || g == guids::IDecodeCG2) return components::ImageDecoderAddRef();
  if (g == guids::IGraph) return components::SoftwareGraph();
  if (g == guids::ISurfaceFactory) return components::SurfaceFactoryAddRef();
  if (g == guids::IDrawD3DPluginManager) return components::DrawPluginManagerAddRef();
  if (g == guids::IGavrelModelEngine) return components::ModelEngine();
  if (g == feldor::kZlibDecompressorGuid) return feldor::CreateZlibDecompressor();
  // The GUID picks the zlib level: 0 stores without compressing, 1 is fastest, 9 packs tightest
  // and -1 takes the library's default.
  static const struct {
    const GUID* guid;
    int level;
  } kCompressors[] = {
      {&feldor::kZlibCompressorDefaultGuid, -1},
      {&feldor::kZlibCompressorFastGuid, 1},
      {&feldor::kZlibCompressorBestGuid, 9},
      {&feldor::kZlibCompressorStoredGuid, 0},
  };
  for (const auto& c : kCompressors) {
    if (g == *c.guid) return feldor::CreateZlibCompressor(c.level);
  }
  return nullptr;
}

}  // namespace korv40
