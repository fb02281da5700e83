#pragma once
// The handle and parameter types of the window wrappers. A window handle is the platform
// window object; message numbers are those of platform/window/messages.h.
#include <cstdint>

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace desktop {

using HWND = platform::window::Window*;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

inline constexpr int32_t CW_USEDEFAULT = INT32_MIN;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;

}  // namespace desktop
