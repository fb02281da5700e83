#pragma once
// A version the document names and one it does not.
#include <cstdint>

inline constexpr int32_t kWidgetSizeVersion = 3;
inline constexpr int32_t kWidgetColourVersion = 4;
