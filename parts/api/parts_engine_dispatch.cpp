/*
 * Registers the name "PartsEngine" with the library binder, together with a dispatcher that passes
 * its arguments straight on to UnavailableDispatcher.
 */
#include "parts/api/parts_engine_dispatch.h"

korv43vm::CHLLNativeValue* PartsEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args)
{
  return korv43vm::hll::UnavailableDispatcher(result, index, args);
}

namespace parts::api {

void RegisterScriptLibraries()
{
  static constexpr korv43vm::hll::LibraryRow kLibraries[] = {{"PartsEngine", &PartsEngine_Dispatch}};
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace parts::api
