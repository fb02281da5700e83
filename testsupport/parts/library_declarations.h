#pragma once
// The "PartsEngine" library block of a listing, made from the function table (see
// testsupport/wex/table_declarations.h).
#include <string>

#include "parts/library/library_table.h"
#include "testsupport/wex/table_declarations.h"

namespace testsupport::parts {

inline std::string PartsEngineTypeName(::parts::library::Result r) { return wex::TableTypeName(r); }

inline std::string PartsEngineDeclarations()
{
  return wex::TableDeclarations("PartsEngine", ::parts::library::FunctionRows());
}

}  // namespace testsupport::parts
