/*
 * Keeps one maker function per control type in a table that starts out all null, and calls the
 * matching one to create a view.
 */
#include "parts/core/tree/control_view_maker.h"

#include <array>

#include "parts/core/tree/component_types.h"

namespace parts::core {
namespace {

std::array<ControlViewMaker, kPlainViewType>& Makers()
{
  static std::array<ControlViewMaker, kPlainViewType> makers{};
  return makers;
}

bool IsControlType(int32_t type) { return type >= 0 && type < kPlainViewType; }

}  // namespace

bool SetControlViewMaker(int32_t type, ControlViewMaker maker)
{
  if (!IsControlType(type)) return false;
  Makers()[static_cast<size_t>(type)] = maker;
  return true;
}

// The range check must come first: a negative type cast to size_t would index far outside the
// table.
bool HasControlViewMaker(int32_t type) { return IsControlType(type) && Makers()[static_cast<size_t>(type)]; }

CGUIView* MakeControlView(int32_t type, CGUIComponent& part)
{
  return HasControlViewMaker(type) ? Makers()[static_cast<size_t>(type)](part) : nullptr;
}

}  // namespace parts::core
