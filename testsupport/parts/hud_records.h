#pragma once
// The records of the loop CG (kind 16), gauge (kinds 18 and 19) and numeral (kind 20)
// sprites as the tests write them, byte by byte from their layouts, and the fuzz seeds
// made of them and of name patterns.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

using HudBytes = std::vector<uint8_t>;

// Pattern, start, count, ms per frame, area x, y, w, h.
HudBytes LoopCGRecord(const std::string& pattern, int32_t start, int32_t count, int32_t ms,
                      const int32_t (&area)[4] = {0, 0, 0, 0});
// Name, numerator, denominator, area x, y, w, h.
HudBytes GaugeRecord(const std::string& name, float numerator, float denominator,
                     const int32_t (&area)[4] = {0, 0, 0, 0});

struct NumeralFields {
  std::string name;
  int32_t type = 0;
  std::vector<int32_t> widths = std::vector<int32_t>(12, 0);
  int32_t widthCount = -2;  // the count written; -2: the list's size
  int32_t number = 0;
  uint8_t comma = 0;
  int32_t spacing = 0;
  // The font: type, size, colour blue, green, red, weight, edge, edge colour blue, green, red.
  int32_t fontType = 0, fontSize = 16;
  int32_t r = 255, g = 255, b = 255;
  float weight = 0.0f, edge = 0.0f;
  int32_t edgeR = 0, edgeG = 0, edgeB = 0;
  uint8_t fullWidth = 0;
  int32_t digits = 0;
  uint8_t zeroPadding = 1;
  int32_t area[4] = {0, 0, 0, 0};
};
HudBytes NumeralRecord(const NumeralFields& fields);

// The HUD sprites' fuzz inputs: a first byte selecting what follows (0 a name pattern,
// 1 a loop CG record, 2 a horizontal and 3 a vertical gauge record, 4 a numeral record).
// Records whose names begin "good" load without any picture.
testsupport::seeds::SeedFiles HudSpriteSeeds();

}  // namespace testsupport::parts
