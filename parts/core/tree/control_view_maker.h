#pragma once
// Who makes the control views (view types 0..13). The core knows none of them; the
// controls layer installs a maker per type at start-up. A type without a maker makes no
// view (the part keeps the one it has).
#include <cstdint>

namespace parts::core {

class CGUIComponent;
class CGUIView;

// A new view with count 1 for the part.
using ControlViewMaker = CGUIView* (*)(CGUIComponent& part);

// False outside 0..13; null removes the type's maker.
bool SetControlViewMaker(int32_t type, ControlViewMaker maker);
bool HasControlViewMaker(int32_t type);
// Null for a type without a maker.
CGUIView* MakeControlView(int32_t type, CGUIComponent& part);

}  // namespace parts::core
