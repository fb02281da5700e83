#pragma once
// The parts engine's debug queries: the plain functions the development tools' parts viewer
// calls by name while the game runs, registered with the debug query registry in the
// viewer's order. Most run a "PartsEngine" function's own body through the function table;
// the rest list parts, their drawables and what their sprites are made of. They work on the
// engine bound to the library (parts_engine_dispatch.h) and answer 0, false or "" without
// one. Main thread only; a text answer stays valid until the next text query.
#include <cstdint>
#include <span>
#include <string_view>

class ISurface;

namespace parts::library {

// The query names in registration order.
std::span<const std::string_view> DebugQueryNames();

// Registers every query; false at the first name the registry refuses (the rest are then
// missing too).
bool RegisterDebugQueries();

// The surface a Parts_GetSpriteSurface handle names, borrowed; null for 0 or an unknown
// handle. A handle holds a reference to its surface until the next
// Parts_UpdatePartsNumberList or ReleaseDebugSurfaceHandles.
ISurface* FindDebugSurface(int32_t handle);
void ReleaseDebugSurfaceHandles();

}  // namespace parts::library
