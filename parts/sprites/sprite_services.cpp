/*
 * Supplies the fallbacks for services left unset: reports go to the debug output, and characters
 * come from a source that has none.
 */
#include "parts/sprites/sprite_services.h"

#include "foundation/report/report.h"
#include "parts/sprites/glyph_source.h"

namespace parts::sprites {

void SSpriteServices::Report(const std::string& text) const
{
  if (report)
    report(text);
  else
    ::DebugPrint(text.c_str());
}

IGlyphSource& SSpriteServices::Glyphs() const { return glyphs ? *glyphs : NoGlyphs(); }

IGlyphSource& GlyphsOf(const SSpriteServices* services) { return services ? services->Glyphs() : NoGlyphs(); }

const SSpriteServices& NoSpriteServices()
{
  // One shared set with static lifetime, so a sprite can keep its address like any borrowed set.
  static const SSpriteServices none;
  return none;
}

}  // namespace parts::sprites
