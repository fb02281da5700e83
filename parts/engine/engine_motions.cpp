// The engine's parts motions: read at start-up, applied to parts of scene A.
#include "contracts/definitions/exreader.h"
#include "contracts/mainsystem/guids.h"
#include "parts/core/tree/part.h"
#include "parts/engine/parts_engine.h"

namespace parts::engine {

bool CGUIEngine::LoadMainMotions(IMainSystem* mainSystem)
{
  // A main system without definitions (tests, tools) has no motions to read.
  auto* definitions =
      mainSystem ? static_cast<IEXReaderList*>(mainSystem->GetInterface(&guids::IEXReaderList)) : nullptr;
  if (!definitions) return true;
  const bool ok = core::LoadPartsMotions(definitions, m_motions);
  definitions->Release();
  return ok;
}

void CGUIEngine::ApplyPartsMotion(int32_t number, const std::string& name, int32_t timeMs, int32_t framesPerSecond)
{
  auto it = m_motions.find(name);
  if (it == m_motions.end()) return;
  if (core::CGUIComponent* part = m_sceneA.GetOrCreateComponent(number))
    it->second.Apply(part->GetModel(), timeMs, framesPerSecond);
}

int32_t CGUIEngine::GetPartsMotionFirstFrame(const std::string& name) const
{
  auto it = m_motions.find(name);
  return it == m_motions.end() ? 0 : it->second.GetFirstFrame();
}

int32_t CGUIEngine::GetPartsMotionEndFrame(const std::string& name) const
{
  auto it = m_motions.find(name);
  return it == m_motions.end() ? 0 : it->second.GetEndFrame();
}

}  // namespace parts::engine
