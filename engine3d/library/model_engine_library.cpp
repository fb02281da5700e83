/*
 * Gives scripts a single function that steps the process's models, published through a table built
 * at compile time.
 */
#include "engine3d/library/model_engine_library.h"

#include "engine3d/core/model_registry.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace engine3d::library {
namespace {

using namespace korv43vm::hll::binding;

bool Update()
{
  core::CModelRegistry* registry = core::ProcessModelRegistry();
  // The null test must come first, since UpdateAll is called through the pointer.
  return !registry || registry->UpdateAll();
}

constexpr TableRow kModelEngine[] = {
    Row<&Update>(0, "Update"),
};
static_assert(RowsInPlace(kModelEngine));

}  // namespace

void RegisterModelEngineLibrary() { RegisterTable<kModelEngine>("GavrelModelEngine"); }

}  // namespace engine3d::library
