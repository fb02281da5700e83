/*
 * Holds the function table and checks its shape while compiling. The rows are expanded from an
 * include list through a macro, and the static assertion stops the build if a number is missing,
 * out of order or lacks the leading integers its target needs. Code that indexes rows by function
 * number depends on that order.
 */
#include "engine3d/library/torvin_table.h"

#include <iterator>

#include "vm/hll/libraries/function_table.h"
#include "vm/image/type_codes.h"

namespace engine3d::library {

namespace {

// Defaults are stored as float, so an integer default is certain to be exact only up to 16777216
// in magnitude.
constexpr TorvinRow kTorvinRows[] = {
#define TORVIN_FN(number, name, arguments, result, target, def) \
  {number, #name, arguments, TorvinResult::result, TorvinTarget::target, static_cast<float>(def)},
#include "engine3d/library/torvin_rows.inc"
#undef TORVIN_FN
};

constexpr bool TorvinRowsInPlace()
{
  if (!korv43vm::hll::binding::RowsNumberedInOrder(kTorvinRows, kTorvinMaxArguments)) return false;
  for (const TorvinRow& row : kTorvinRows) {
    // Every scene row reads its plug-in (and instance) where its target says.
    const size_t needs = row.target == TorvinTarget::Plugin         ? 1
                         : row.target == TorvinTarget::Instance     ? 2
                         : row.target == TorvinTarget::CodeInstance ? 3
                                                                    : 0;
    // For an Instance row "iif" passes and "if" fails on its second letter. The size test is
    // needed because substr clips: a lone "i" would otherwise pass.
    if (row.arguments.size() < needs || row.arguments.substr(0, needs).find_first_not_of('i') != std::string_view::npos)
      return false;
  }
  return true;
}
static_assert(std::size(kTorvinRows) == kTorvinFunctionCount && TorvinRowsInPlace(), "one row per number, in order");

}  // namespace

std::span<const TorvinRow, kTorvinFunctionCount> TorvinRows()
{
  return std::span<const TorvinRow, kTorvinFunctionCount>(kTorvinRows);
}

int32_t TorvinResultTypeCode(TorvinResult result)
{
  switch (result) {
  case TorvinResult::Int: return korv43vm::kTypeInt;
  case TorvinResult::Float: return korv43vm::kTypeFloat;
  case TorvinResult::Bool: return korv43vm::kTypeBool;
  case TorvinResult::String: return korv43vm::kTypeString;
  case TorvinResult::Void: break;
  }
  // Void, and any value outside the enumeration, ends here.
  return korv43vm::kTypeVoid;
}

}  // namespace engine3d::library
