#pragma once
// The argument-cell limit every script call shares. The call instructions, delegate
// calls, entry calls and native calls of script functions copy a call's arguments
// through a fixed buffer of this many cells, so a function declaring more is refused
// before anything moves.
#include <cstdint>

namespace korv43vm {

inline constexpr int32_t kMaxArgumentCells = 256;

}  // namespace korv43vm
