#pragma once
// What the controls ask of the parts engine beyond the sprites' services: whether a flat
// animation of a name exists, and its size as a part; where the input device's cursor is. Process-wide like the
// sprites' services; the engine sets it while it lives, tests set their own. Unset: no flats.
#include <cstdint>
#include <functional>
#include <string>

namespace parts::controls {

struct SControlServices {
  // True with the flat's part size when a flat of the name exists.
  std::function<bool(const std::string& name, int32_t& width, int32_t& height)> findFlat;
  // The cursor of this frame's input.
  std::function<void(int32_t& x, int32_t& y)> readCursor;
};

// An empty struct goes back to no flats.
void SetControlServices(SControlServices services);
// False (sizes untouched) for the empty name, without a lookup, or when there is none.
bool FindFlat(const std::string& name, int32_t& width, int32_t& height);
// (0, 0) without an input.
void GetControlCursor(int32_t& x, int32_t& y);

}  // namespace parts::controls
