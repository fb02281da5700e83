// "PartsEngine" calls over arbitrary bytes: call records (testsupport/parts/
// library_call_records.h) run one after another through the library's dispatcher against a
// fresh parts engine, with the arguments on pages of a machine-less page manager.
#include <cstddef>
#include <cstdint>

#include "fuzz/library_calls_common.h"
#include "parts/library/parts_engine_dispatch.h"
#include "testsupport/parts/scoped_library_engine.h"
#include "vm/hll/active_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static fuzz::QuietSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  fuzz::NoProgram program;
  korv43vm::CPageManager pages(&program);
  korv43vm::hll::CActiveScope active(&pages, nullptr);
  testsupport::parts::ScopedLibraryEngine engine;
  parts::library::RegisterScriptLibraries();
  fuzz::RunLibraryCalls(data, size, pages, &PartsEngine_Dispatch, [](int32_t) { return false; });
  return 0;
}
