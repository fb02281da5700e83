#pragma once
// A version the document names with another value.
#include <cstdint>

inline constexpr int32_t kWidgetSizeVersion = 5;
