// The engine's save-data operations: streams of the scenes packed into int arrays.
#include "foundation/feldor/inflate_ahead.h"
#include "parts/core/save_data.h"
#include "parts/core/save_streams.h"
#include "parts/engine/parts_engine.h"

namespace parts::engine {

bool CGUIEngine::SaveAllParts(std::vector<int32_t>& packed, bool filtered)
{
  std::vector<uint8_t> stream;
  return core::SaveSceneStream(m_sceneA, filtered ? &core::IsPartSaveTarget : nullptr, stream) &&
         core::PackSaveData(stream, packed);
}

bool CGUIEngine::LoadScene(std::span<const int32_t> packed, bool sceneB)
{
  if (!m_inflater) m_inflater = std::make_unique<feldor::CInflateWorker>();
  return core::LoadPackedScene(sceneB ? *m_sceneB : m_sceneA, packed, m_inflater.get());
}

bool CGUIEngine::SaveOnePart(int32_t number, std::vector<int32_t>& packed)
{
  std::vector<uint8_t> stream;
  return core::SavePartStream(m_sceneA, number, stream) && core::PackSaveData(stream, packed);
}

bool CGUIEngine::LoadOnePart(int32_t number, std::span<const int32_t> packed)
{
  std::vector<uint8_t> stream;
  return core::UnpackSaveData(packed, stream) && core::LoadPartStream(m_sceneA, number, stream);
}

}  // namespace parts::engine
