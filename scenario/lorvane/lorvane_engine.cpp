/*
 * Keeps a single engine in a function-local static and lends out a raw pointer that dies with it.
 */
#include "scenario/lorvane/lorvane_engine.h"

#include <memory>

namespace lorvane {
namespace {

std::unique_ptr<CLorvaneADVEngine>& Instance()
{
  static std::unique_ptr<CLorvaneADVEngine> instance;
  return instance;
}

}  // namespace

bool CreateLorvaneADVEngine()
{
  // Frees the old engine before the new one is built.
  Instance().reset();
  Instance() = std::make_unique<CLorvaneADVEngine>();
  return true;
}

bool DestroyLorvaneADVEngine()
{
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

CLorvaneADVEngine* GetLorvaneADVEngine() { return Instance().get(); }

}  // namespace lorvane
