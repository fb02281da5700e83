/*
 * Compares, prints and builds a text step's font; of the three, only MakeStepFont changes values,
 * by clamping the colours.
 */
#include "parts/construction/step_font.h"

#include <algorithm>
#include <cstdio>

namespace parts::construction {

bool SStepFont::operator==(const SStepFont& o) const
{
  // The + 4 takes in the alpha, which ToString leaves out, so unequal fonts can print the same
  // text.
  return type == o.type && size == o.size && std::equal(color, color + 4, o.color) && weight == o.weight &&
         edgeWeight == o.edgeWeight && std::equal(edgeColor, edgeColor + 4, o.edgeColor);
}

std::string SStepFont::ToString() const
{
  char text[256];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%f,%f,%d,%d,%d", type, size, color[0], color[1], color[2],
                static_cast<double>(weight), static_cast<double>(edgeWeight), edgeColor[0], edgeColor[1], edgeColor[2]);
  return text;
}

SStepFont MakeStepFont(int32_t type, int32_t size, int32_t r, int32_t g, int32_t b, float weight, float edgeWeight,
                       int32_t edgeR, int32_t edgeG, int32_t edgeB)
{
  // Starts from the defaults because index 3 of both colours is never assigned below and must stay
  // 255. A red of 300 becomes 255, a green of -20 becomes 0.
  SStepFont f;
  f.type = type;
  f.size = size;
  f.color[0] = std::clamp(r, 0, 255);
  f.color[1] = std::clamp(g, 0, 255);
  f.color[2] = std::clamp(b, 0, 255);
  f.weight = weight;
  f.edgeWeight = edgeWeight;
  f.edgeColor[0] = std::clamp(edgeR, 0, 255);
  f.edgeColor[1] = std::clamp(edgeG, 0, 255);
  f.edgeColor[2] = std::clamp(edgeB, 0, 255);
  return f;
}

}  // namespace parts::construction
