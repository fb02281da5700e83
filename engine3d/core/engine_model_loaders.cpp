/*
 * Connects the resource manager's loader interface to the engine's model, motion and particle
 * code. Models and motions are passed straight on to their modules. Particle effects are handled
 * here, both the loading and the exchange of the sound an effect holds.
 */
#include "engine3d/core/engine_model_loaders.h"

#include "engine3d/models/model_textures.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/particles/resource_file_index.h"
#include "engine3d/skeleton/motion_data.h"

namespace engine3d::core {

data::CModelData* CEngineModelLoaders::LoadPolyData(data::CResourceManager& manager, const std::string& name,
                                                    std::span<const uint8_t> bytes, IEXTreeReader* tree,
                                                    const std::string& path, int loadFlag)
{
  return models::LoadPolyModel(manager, name, bytes, tree, path, loadFlag);
}

data::CModelData* CEngineModelLoaders::LoadMotionData(const std::string& key, std::span<const uint8_t> bytes,
                                                      IEXTreeReader* tree)
{
  return skeleton::LoadMotionResource(key, bytes, tree);
}

void CEngineModelLoaders::RebindTextures(data::CModelData* model, IEXTreeReader* tree)
{
  models::RebindPolyModel(model, tree);
}

void CEngineModelLoaders::ReloadMotionData(data::CModelData* motion, IEXTreeReader* tree)
{
  skeleton::ReloadMotionResource(motion, tree);
}

IInterface* CEngineModelLoaders::LoadParticleEffect(data::CResourceManager& manager, const std::string& name,
                                                    const std::string& path, std::span<const uint8_t> bytes)
{
  auto* effect = new particles::CParticleEffect(name, path);
  // This index lives only until the function returns, so the effect must not keep the pointer
  // after Load.
  const particles::CResourceFileIndex files(manager);
  if (effect->Load(bytes.data(), bytes.size(), &files)) return effect;
  // On success the caller takes over the new effect; a failed one is released here and null
  // returned.
  effect->Release();
  return nullptr;
}

void CEngineModelLoaders::SetParticleSound(IInterface* effect, IMemory* sound)
{
  // An unchecked cast: the effect must be one that LoadParticleEffect made.
  auto* target = static_cast<particles::CParticleEffect*>(effect);
  // The new sound is counted before the old one is released, so setting the sound already held
  // cannot drop its last reference. Null just clears the field.
  if (sound) sound->AddRef();
  if (target->sound) target->sound->Release();
  target->sound = sound;
}

CEngineModelLoaders& EngineModelLoaders()
{
  static CEngineModelLoaders loaders;
  return loaders;
}

}  // namespace engine3d::core
