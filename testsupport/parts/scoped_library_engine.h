#pragma once
// A ScopedPartsEngine that the "PartsEngine" script library works on for the length of the
// scope: bound once made, unbound before it goes. Its message windows call the running
// program as the program's own engine's do, and check reads in `readStore` (none: unread).
#include "parts/library/parts_engine_dispatch.h"
#include "testsupport/parts/scoped_parts_engine.h"

namespace testsupport::parts {

class ScopedLibraryEngine : public ScopedPartsEngine {
public:
  ScopedLibraryEngine() : ScopedPartsEngine(::parts::library::ProgramMessageCalls([this] { return readStore; }))
  {
    ::parts::library::BindPartsEngine(&Engine());
  }
  ~ScopedLibraryEngine() { ::parts::library::BindPartsEngine(nullptr); }

  const msgskip::CMsgSkip* readStore = nullptr;
};

}  // namespace testsupport::parts
