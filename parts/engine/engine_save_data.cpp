// The engine's part in the save data: the inflating worker scene loads share.
#include "foundation/feldor/inflate_ahead.h"
#include "parts/engine/parts_engine.h"

namespace parts::engine {

feldor::CInflateWorker* CGUIEngine::SaveDataInflater()
{
  if (!m_inflater) m_inflater = std::make_unique<feldor::CInflateWorker>();
  return m_inflater.get();
}

}  // namespace parts::engine
