#pragma once
// The font a text step writes with: type, size, text colour, bold and edge weights and
// the edge colour. It carries what a step stores, compares and writes out; the text sprites'
// own font record can take its place once they share one type. Equality compares every
// field, the weights as floats (a weight that is not a number equals nothing).
#include <cstdint>
#include <string>

namespace parts::construction {

struct SStepFont {
  int32_t type = 0;
  int32_t size = 16;
  int32_t color[4] = {255, 255, 255, 255};
  float weight = 0.0f;
  float edgeWeight = 0.0f;
  int32_t edgeColor[4] = {0, 0, 0, 255};

  bool operator==(const SStepFont& other) const;
  // "type,size,r,g,b,weight,edge weight,edge r,edge g,edge b" (integers "%d", weights "%f").
  std::string ToString() const;
};

// A font from script values: every colour part clamped to 0..255, both alphas 255; type,
// size and weights as given.
SStepFont MakeStepFont(int32_t type, int32_t size, int32_t r, int32_t g, int32_t b, float weight, float edgeWeight,
                       int32_t edgeR, int32_t edgeG, int32_t edgeB);

}  // namespace parts::construction
