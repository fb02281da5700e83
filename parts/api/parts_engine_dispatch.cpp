#include "parts/api/parts_engine_dispatch.h"

korv43vm::CHLLNativeValue* PartsEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args)
{
  return hllbinder::UnavailableDispatcher(result, index, args);
}

namespace partsengine {

void RegisterScriptLibraries()
{
  static constexpr hllbinder::LibraryRow kLibraries[] = {{"PartsEngine", &PartsEngine_Dispatch}};
  hllbinder::RegisterLibraries(kLibraries);
}

}  // namespace partsengine
