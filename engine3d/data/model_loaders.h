#pragma once
// What the resource manager asks of the layers above it: models and motions parsed from
// their files, and particle effects. The models and particle layers implement it and the
// application object installs it; without it those loaders give nothing.
#include <cstdint>
#include <span>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::data {

class CResourceManager;

// A loaded model or motion: counted under its own lock, held by the polygon or motion
// cache under its name, which it marks unused when only the cache holds it.
class IModelData : public IInterface {
protected:
  ~IModelData() = default;
};
using CModelData = common::CLockedCachedRefCount<IModelData>;

class IModelLoaders {
public:
  // Each result has one reference for the caller; null when the bytes do not load (the
  // loader reports its own errors). `tree` may be null.
  virtual CModelData* LoadPolyData(CResourceManager& manager, const std::string& name, std::span<const uint8_t> bytes,
                                   IEXTreeReader* tree, const std::string& path, int loadFlag) = 0;
  virtual CModelData* LoadMotionData(const std::string& key, std::span<const uint8_t> bytes, IEXTreeReader* tree) = 0;
  // Definitions set again at run time, applied to a cached model or motion.
  virtual void RebindTextures(CModelData* model, IEXTreeReader* tree) = 0;
  virtual void ReloadMotionData(CModelData* motion, IEXTreeReader* tree) = 0;
  // An effect read from its file's bytes (`path`: the development folder's path of the
  // file), then given its sound, which may be null; the effect takes its own reference.
  virtual IInterface* LoadParticleEffect(CResourceManager& manager, const std::string& name, const std::string& path,
                                         std::span<const uint8_t> bytes) = 0;
  virtual void SetParticleSound(IInterface* effect, IMemory* sound) = 0;

protected:
  ~IModelLoaders() = default;
};

}  // namespace engine3d::data
