#pragma once
// A ScopedPartsEngine that the "PartsEngine" script library works on for the length of the
// scope: bound once made, unbound before it goes.
#include "parts/library/parts_engine_dispatch.h"
#include "testsupport/parts/scoped_parts_engine.h"

namespace testsupport::parts {

class ScopedLibraryEngine : public ScopedPartsEngine {
public:
  ScopedLibraryEngine() { ::parts::library::BindPartsEngine(&Engine()); }
  ~ScopedLibraryEngine() { ::parts::library::BindPartsEngine(nullptr); }
};

}  // namespace testsupport::parts
