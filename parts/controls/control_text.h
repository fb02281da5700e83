#pragma once
// The text rules the button-like controls share: how big a text is when a construction
// text step draws it, where it goes on a face (text positions 1..9), and the state picture
// names derived from one base name.
#include <array>
#include <cstdint>
#include <string>

#include "parts/sprites/char_property.h"

namespace parts::sprites {
struct SSpriteServices;
}

namespace parts::controls {

// The pixel size of a text drawn with the font, character spacing and line spacing.
// Glyph widths come from the services' glyph source; a character it cannot measure (or
// any character without services or glyphs) adds only the spacing. The empty text is 0 x 0.
void MeasureControlText(const sprites::SSpriteServices* services, const sprites::CCharSpriteProperty& font,
                        const std::string& text, int32_t& width, int32_t& height, int32_t charSpacing,
                        int32_t lineSpacing);

// The font with its size fitted to a height inside a margin above and below: the cell of
// the font (its even size plus twice the thicker of weight and edge) fills the height
// less the margins, one pixel less for an odd size.
sprites::CCharSpriteProperty FitFontToHeight(const sprites::CCharSpriteProperty& font, int32_t height, int32_t margin);

struct STextPos {
  int32_t x = 0;
  int32_t y = 0;
};
// The top-left point of a text of tw x th on a face of w x h at position 1..9 (1 top-left,
// 5 centre, 9 bottom-right, 3 pixels from the edges); (0, 0) for any other position.
STextPos GetTextPos(int32_t w, int32_t h, int32_t tw, int32_t th, int32_t position);

// The state pictures a base name derives.
enum EStateName : int32_t {
  kNameNormal,
  kNameOnCursor,
  kNamePressed,
  kNameDisabled,
  kNameCheckedNormal,
  kNameCheckedOnCursor,
  kNameCheckedPressed,
  kNameCheckedDisabled,
  kStateNameCount,
};
// base + the state's suffix ("／通常", "／オン", ... in code page 932).
std::string DeriveStateName(const std::string& base, EStateName state);

// A base name with the first N state names it derives (4: normal, on cursor, pressed,
// disabled; 8: those and their checked forms). The names are derived only when the base
// is set to a different value.
template <size_t N>
struct TStateNames {
  static_assert(N <= kStateNameCount);
  std::string base;
  std::array<std::string, N> states;

  // False (nothing derived) when the name equals the stored one.
  bool Set(const std::string& name)
  {
    if (name == base) return false;
    base = name;
    for (size_t i = 0; i < N; ++i) states[i] = DeriveStateName(base, static_cast<EStateName>(i));
    return true;
  }
};
using SStateNames = TStateNames<4>;

}  // namespace parts::controls
