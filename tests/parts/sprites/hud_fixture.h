#pragma once
// Pictures the loop CG, gauge and numeral tests load, generated here: numbered frames,
// numbered digit pictures, a digit strip and two bars, each coloured so that a pixel tells
// where it came from.
#include <cmath>
#include <string>
#include <vector>

#include "sprites_fixture.h"

namespace sprites_test {

// "loop01".."loop05": frame i is (10 + i) x 6 with red 40 x i.
inline constexpr int kLoopFrames = 5;
// "gap0".."gap4" without "gap2".
// "num00".."num11": glyph g is 10 x 12 with red 20 x g.
inline constexpr int kDigitWidth = 10, kDigitHeight = 12;
// "strip": glyph g is 5 + g wide and 9 high, red 20 x g, green the column inside the glyph.
inline constexpr int kStripHeight = 9;
inline int StripWidth(int glyph) { return 5 + glyph; }
// "bar": 200 x 10, red the column; "vbar": 10 x 100, green the row.

inline std::string Numbered(const char* prefix, int n, int digits)
{
  std::string number = std::to_string(n);
  while (static_cast<int>(number.size()) < digits) number.insert(0, "0");
  return prefix + number;
}

class HudSprites : public SpritesTest {
protected:
  std::vector<testsupport::archive::SEntryLayout> MorePictures() const override
  {
    using testsupport::writers::WritePng;
    std::vector<testsupport::archive::SEntryLayout> out;
    for (int i = 1; i <= kLoopFrames; ++i)
      out.push_back({Numbered("loop", i, 2), WritePng(SolidPicture(10 + i, 6, uint8_t(40 * i), 0, 0, 255))});
    for (int i : {0, 1, 3, 4}) out.push_back({Numbered("gap", i, 1), WritePng(SolidPicture(4, 4, 1, 2, 3, 255))});
    for (int g = 0; g < 12; ++g)
      out.push_back(
          {Numbered("num", g, 2), WritePng(SolidPicture(kDigitWidth, kDigitHeight, uint8_t(20 * g), 0, 0, 255))});
    int stripWidth = 0;
    for (int g = 0; g < 12; ++g) stripWidth += StripWidth(g);
    Picture strip(stripWidth, kStripHeight);
    for (int g = 0, x0 = 0; g < 12; x0 += StripWidth(g++))
      for (int x = 0; x < StripWidth(g); ++x)
        for (int y = 0; y < kStripHeight; ++y) {
          uint8_t* px = strip.At(x0 + x, y);
          px[0] = uint8_t(20 * g), px[1] = uint8_t(x), px[2] = 0, px[3] = 255;
        }
    out.push_back({"strip", WritePng(strip)});
    Picture bar(200, 10), vbar(10, 100);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 200; ++x) {
        uint8_t* px = bar.At(x, y);
        px[0] = uint8_t(x), px[1] = 0, px[2] = 0, px[3] = 255;
      }
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 10; ++x) {
        uint8_t* px = vbar.At(x, y);
        px[0] = 0, px[1] = uint8_t(y), px[2] = 0, px[3] = 255;
      }
    out.push_back({"bar", WritePng(bar)});
    out.push_back({"vbar", WritePng(vbar)});
    return out;
  }

  template <class T>
  struct Owned {
    explicit Owned(const parts::sprites::SSpriteServices& services) : p(new T(services)) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* p;
    ~Owned() { p->Release(); }
    T* operator->() { return p; }
    T& operator*() { return *p; }
  };

  // The red (channel 0) and green of a surface's pixel.
  static int Red(parts::sprites::CSpriteSurface& s, int x, int y) { return s.PeekSurface()->GetPixelAddress(x, y)[0]; }
  static int Green(parts::sprites::CSpriteSurface& s, int x, int y)
  {
    return s.PeekSurface()->GetPixelAddress(x, y)[1];
  }
  // Where a drawn surface's corners landed on the screen, to the nearest pixel (the
  // projection leaves a few ulps): left, top, right, bottom.
  static std::vector<float> ScreenBox(parts::sprites::CSpriteSurface& s)
  {
    const auto& t = s.GetDrawable()->GetScreenTerms();
    return {std::round(t[0].px), std::round(t[0].py), std::round(t[3].px), std::round(t[3].py)};
  }
};

}  // namespace sprites_test
