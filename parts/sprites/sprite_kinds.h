#pragma once
// Which sprite a state slot holds for a kind code: a table of makers, one row per kind
// that this build has a sprite for. Kinds 15..26 without a row get a sprite that only
// keeps its kind code (no content, an empty record); any other code makes a CG sprite.
// Kinds made outside this library (construction, 3D layer, movie) add their rows with
// RegisterSpriteKind.
#include <cstdint>

#include "parts/sprites/sprite.h"

namespace parts::sprites {

inline constexpr int32_t kFirstSpriteKind = 15;
inline constexpr int32_t kLastSpriteKind = 26;

struct SSpriteServices;

// What a maker gets: the owner part's number (3D layers bind to it) and the services the
// sprite draws through (borrowed; null: none).
struct SSpriteContext {
  int32_t ownerNumber = 0;
  const SSpriteServices* services = nullptr;

  const SSpriteServices& Services() const;
};
// A new sprite with count 1.
using SpriteMaker = CSprite* (*)(const SSpriteContext& context);

// Replaces the row of a kind in 16..26 (15, 21 and 23 stay built in); false outside. A null
// maker puts back the kind's built-in row (loop CG, gauges, numeral, text) or none.
bool RegisterSpriteKind(int32_t kind, SpriteMaker maker);
// A new sprite for the kind, never null.
CSprite* MakeSprite(int32_t kind, const SSpriteContext& context);

}  // namespace parts::sprites
