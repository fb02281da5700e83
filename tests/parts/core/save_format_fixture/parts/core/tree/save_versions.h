#pragma once
// Versions the document names (in text and in a table row) and one it does not.
#include <cstdint>

inline constexpr int32_t kWidgetSizeVersion = 3;
inline constexpr int32_t kWidgetColourVersion = 4;
inline constexpr int32_t kWidgetShapeVersion = 6;
