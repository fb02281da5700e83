#pragma once
// What the controls ask of the parts engine beyond the sprites' services: whether a flat
// animation of a name exists, and its size as a part. Process-wide like the sprites'
// services; the engine sets it while it lives, tests set their own. Unset: no flats.
#include <cstdint>
#include <functional>
#include <string>

#include "parts/sprites/sprite.h"

namespace parts::controls {

struct SControlServices {
  // True with the flat's part size when a flat of the name exists.
  std::function<bool(const std::string& name, int32_t& width, int32_t& height)> findFlat;
  // Names the flat a flat sprite (kind 24) plays; false when it cannot.
  std::function<bool(sprites::CSprite& sprite, const std::string& name)> setFlat;
};

// An empty struct goes back to no flats.
void SetControlServices(SControlServices services);
// False (sizes untouched) for the empty name, without a lookup, or when there is none.
bool FindFlat(const std::string& name, int32_t& width, int32_t& height);
// False without the service.
bool SetFlatOf(sprites::CSprite& sprite, const std::string& name);

}  // namespace parts::controls
