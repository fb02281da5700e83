#pragma once
// Where text sprites get their character pictures from: the process's text-surface
// manager (through its current style) unless a test installs another source.
#include <string_view>

#include "contracts/graphics/surface.h"
#include "parts/sprites/char_property.h"

namespace parts::sprites {

class IGlyphSource {
public:
  // The picture of one character with a reference for the caller; null when there is none.
  virtual ISurface* GetGlyph(const CCharSpriteProperty& property, std::string_view character) = 0;
  // The advance width of one character; false when it cannot be measured.
  virtual bool GetWidth(const CCharSpriteProperty& property, std::string_view character, int& width) = 0;
  // A horizontal bar picture of width x height with a reference for the caller, or null.
  virtual ISurface* CreateDash(const CCharSpriteProperty& property, int width, int height) = 0;

protected:
  ~IGlyphSource() = default;
};

// The installed source (the text-surface manager's when none or null is installed).
IGlyphSource& GetGlyphSource();
// Borrowed; null goes back to the text-surface manager.
void SetGlyphSource(IGlyphSource* source);

}  // namespace parts::sprites
