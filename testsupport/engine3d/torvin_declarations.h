#pragma once
// The "TorvinEngine" library block of a listing, made from the function table (see
// testsupport/wex/table_declarations.h).
#include <string>

#include "engine3d/library/torvin_table.h"
#include "testsupport/wex/table_declarations.h"

namespace testsupport::engine3d {

inline std::string TorvinTypeName(::engine3d::library::TorvinResult r) { return wex::TableTypeName(r); }

inline std::string TorvinDeclarations()
{
  return wex::TableDeclarations("TorvinEngine", ::engine3d::library::TorvinRows());
}

}  // namespace testsupport::engine3d
