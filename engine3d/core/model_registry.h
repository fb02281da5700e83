#pragma once
// The process's model registry: the models whose frame step the program's one per-frame
// call runs, in registration order, each listed once. Entry thread only.
#include <memory>
#include <vector>

#include "contracts/engine3d/model_registry.h"

namespace engine3d::core {

class CModelRegistry final : public IGavrelModelEngine {
public:
  bool Add(IGavrelModel* model) override;
  bool Remove(IGavrelModel* model) override;
  // Every model's step in order, stopping at the first false (then false); true also
  // with nothing registered.
  bool UpdateAll();
  const std::vector<IGavrelModel*>& Models() const { return m_models; }

private:
  std::vector<IGavrelModel*> m_models;
};

// Replaces the process's registry with an empty one; true.
bool CreateModelRegistry();
void DestroyModelRegistry();
// The process's registry, or null before CreateModelRegistry.
CModelRegistry* ProcessModelRegistry();

}  // namespace engine3d::core
