#pragma once
// What the controls ask of the parts engine beyond the sprites' services: whether a flat
// animation of a name exists, and its size as a part; the main window's text entry; and
// where the cursor is; what the message windows ask of the running program. Each parts engine owns one set and names it
// in the sprites' services (`controls`) its parts are made with; tests name their own. The functions below read the set
// of the services given (null services or no set: no flats, no entry).
#include <cstdint>
#include <functional>
#include <string>

#include "parts/controls/message_program.h"
#include "parts/controls/text_entry.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_services.h"

namespace parts::controls {

struct SControlServices {
  // True with the flat's part size when a flat of the name exists.
  std::function<bool(const std::string& name, int32_t& width, int32_t& height)> findFlat;
  // Null while the main window has none.
  std::function<ITextEntry*()> textEntry;
  // The cursor on the game screen this frame.
  std::function<void(int32_t& x, int32_t& y)> cursor;
  // Names the flat a flat sprite (kind 24) plays; false when it cannot.
  std::function<bool(sprites::CSprite& sprite, const std::string& name)> setFlat;
  // The message windows' reveal speed, read colour and read checks.
  SMessageProgram messageProgram;
};

// False (sizes untouched) for the empty name, without a lookup, or when there is none.
bool FindFlat(const sprites::SSpriteServices* services, const std::string& name, int32_t& width, int32_t& height);
// Null without one.
ITextEntry* GetTextEntry(const sprites::SSpriteServices* services);
// True while the text entry's input method composes or shows candidates.
bool IsImeBusy(const sprites::SSpriteServices* services);
// (0, 0) when unknown.
void GetCursorPosition(const sprites::SSpriteServices* services, int32_t& x, int32_t& y);
// False without the service.
bool SetFlatOf(const sprites::SSpriteServices* services, sprites::CSprite& sprite, const std::string& name);

}  // namespace parts::controls
