#pragma once
// The resource manager's loaders as the 3D engine installs them: POL models as render
// models with the manager's textures, motions, and particle effects (".3de" texts with the
// sound beside them).
#include "engine3d/data/model_loaders.h"

namespace engine3d::core {

class CEngineModelLoaders final : public data::IModelLoaders {
public:
  data::CModelData* LoadPolyData(data::CResourceManager& manager, const std::string& name,
                                 std::span<const uint8_t> bytes, IEXTreeReader* tree, const std::string& path,
                                 int loadFlag) override;
  data::CModelData* LoadMotionData(const std::string& key, std::span<const uint8_t> bytes,
                                   IEXTreeReader* tree) override;
  void RebindTextures(data::CModelData* model, IEXTreeReader* tree) override;
  void ReloadMotionData(data::CModelData* motion, IEXTreeReader* tree) override;
  // A particles::CParticleEffect.
  IInterface* LoadParticleEffect(data::CResourceManager& manager, const std::string& name, const std::string& path,
                                 std::span<const uint8_t> bytes) override;
  void SetParticleSound(IInterface* effect, IMemory* sound) override;
};

// The process's loaders (stateless).
CEngineModelLoaders& EngineModelLoaders();

}  // namespace engine3d::core
