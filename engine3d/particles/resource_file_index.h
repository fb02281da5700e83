#pragma once
// The file index an effect loads through: the resource manager's listing of a folder (the
// development folder in debug mode, then the 3D archive's index).
#include "engine3d/data/resource_manager.h"
#include "engine3d/particles/particle_effect.h"

namespace engine3d::particles {

class CResourceFileIndex final : public IEffectFileIndex {
public:
  explicit CResourceFileIndex(data::CResourceManager& manager) : m_manager(manager) {}
  void ListFiles(std::string_view folder, std::string_view prefix, std::vector<std::string>& names) const override
  {
    m_manager.ListFiles(folder, prefix, names);
  }

private:
  data::CResourceManager& m_manager;
};

}  // namespace engine3d::particles
