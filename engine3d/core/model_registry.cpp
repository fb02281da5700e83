/*
 * Holds one registry for the process, made and dropped by explicit calls, and steps its models
 * through borrowed pointers. Nothing here deletes a model, so a model has to be removed before it
 * is destroyed.
 */
#include "engine3d/core/model_registry.h"

#include <algorithm>

namespace engine3d::core {

namespace {
std::unique_ptr<CModelRegistry>& Registry()
{
  static std::unique_ptr<CModelRegistry> registry;
  return registry;
}
}  // namespace

bool CModelRegistry::Add(IGavrelModel* model)
{
  // Adding a listed model again moves it to the end: A, B, then A once more leaves B, A.
  Remove(model);
  m_models.push_back(model);
  return true;
}

bool CModelRegistry::Remove(IGavrelModel* model)
{
  const auto at = std::find(m_models.begin(), m_models.end(), model);
  if (at == m_models.end()) return false;
  m_models.erase(at);
  return true;
}

bool CModelRegistry::UpdateAll()
{
  // A step may register or remove models: walk a copy.
  const std::vector<IGavrelModel*> models = m_models;
  // A model added during the walk gets its first step on the next call.
  for (IGavrelModel* model : models)
    if (!model->Update()) return false;
  return true;
}

bool CreateModelRegistry()
{
  Registry() = std::make_unique<CModelRegistry>();
  return true;
}

void DestroyModelRegistry() { Registry().reset(); }

CModelRegistry* ProcessModelRegistry() { return Registry().get(); }

}  // namespace engine3d::core
