/*
 * Computes the demo's pictures pixel by pixel from formulas, with no input files and no random
 * source, so repeated calls give the same pixels. The scene painters choose a colour per pixel by
 * running tests from back to front, where a later layer overwrites an earlier one, so the order of
 * those tests is the depth order. Colours stay in floating point until Put stores them as bytes.
 * AllPictures runs the painters and pairs each result with its archive name.
 */
#include "demo/tools/art/demo_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace demo::art {

namespace {

using testsupport::writers::Picture;

struct SColor {
  double r, g, b;
};

// Clamping t lets callers pass a ratio that runs past the gradient: the sky's y / 330.0 simply
// stays at the lower colour below row 330.
SColor Mix(SColor a, SColor b, double t)
{
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Colours are clamped before the cast, so a channel cannot wrap; alpha is cast as it is and must
// already lie in 0 to 255.
void Put(Picture& p, int x, int y, SColor c, int alpha = 255)
{
  uint8_t* px = p.At(x, y);
  px[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 255.0)));
  px[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 255.0)));
  px[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 255.0)));
  px[3] = static_cast<uint8_t>(alpha);
}

// Height of a row of hills at x, in pixels from the top.
double Hill(int x, double base, double amplitude, double wave, double shift)
{
  // The weights add up to 1, so the ridge stays within amplitude of base: 300 and 40 keep it
  // between rows 260 and 340.
  return base - amplitude * (0.6 * std::sin(x / wave + shift) + 0.4 * std::sin(x / (wave * 0.43) + shift * 2.0));
}

// Sky over two rows of hills and a row of houses; `dusk` 0 is day, 1 is evening.
Picture Town(double dusk)
{
  Picture p(kScreenWidth, kScreenHeight);
  const SColor skyTop = Mix({90, 160, 230}, {70, 40, 110}, dusk);
  const SColor skyLow = Mix({190, 225, 250}, {250, 150, 90}, dusk);
  const SColor farHill = Mix({110, 170, 120}, {90, 70, 110}, dusk);
  const SColor nearHill = Mix({70, 130, 80}, {60, 45, 70}, dusk);
  const SColor sea = Mix({40, 110, 170}, {110, 70, 110}, dusk);
  const SColor wall = Mix({235, 225, 205}, {170, 120, 110}, dusk);
  const SColor roof = Mix({190, 80, 60}, {120, 50, 60}, dusk);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      SColor c = Mix(skyTop, skyLow, y / 330.0);
      if (y > Hill(x, 300, 40, 90, 0.5)) c = farHill;
      if (y > 360) c = Mix(sea, {20, 50, 90}, (y - 360) / 240.0);
      // A row of houses on the quay.
      const int house = x / 70;
      const int inHouse = x % 70;
      // Staggers the roofs by 0 to 29 rows: house 1 gives 37 % 30 = 7, so its top is 307.
      const int top = 300 + (house * 37) % 30;
      if (inHouse > 8 && inHouse < 62 && y > top && y < 380) {
        // The roof is deepest in the middle: its lower limit is top + 18 at column 35 and top + 10
        // at column 9, where 26 / 3 gives 8.
        c = y < top + 18 - std::abs(inHouse - 35) / 3 ? roof : wall;
        if (y > top + 30 && y < top + 44 && (inHouse / 12) % 2 == 1) c = Mix({80, 110, 150}, {250, 210, 120}, dusk);
      }
      if (y > Hill(x, 470, 25, 120, 2.0) && x < 260) c = nearHill;
      Put(p, x, y, c);
    }
  }
  return p;
}

}  // namespace

Picture TitleBackdrop()
{
  Picture p(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      SColor c = Mix({10, 14, 40}, {60, 50, 110}, y / double(kScreenHeight));
      // Stars from a fixed hash of the position.
      const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
      // Tested before the moon and hills, so both cover the stars behind them.
      if (y < 380 && h % 997 == 0) c = {230, 230, 255};
      const double dx = x - 620.0, dy = y - 130.0;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < 46)
        c = Mix({255, 250, 220}, {235, 225, 180}, d / 46.0);
      else if (d < 90)
        c = Mix(c, {120, 110, 150}, (90 - d) / 200.0);
      if (y > Hill(x, 470, 50, 110, 1.0)) c = {25, 30, 55};
      if (y > Hill(x, 540, 30, 70, 3.0)) c = {15, 18, 35};
      Put(p, x, y, c);
    }
  }
  return p;
}

Picture TownByDay() { return Town(0.0); }
Picture TownAtDusk() { return Town(1.0); }

Picture LineBand()
{
  const int height = 170;
  Picture p(kScreenWidth - 40, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const bool edge = y < 2 || y >= height - 2 || x < 2 || x >= p.width - 2;
      Put(p, x, y, edge ? SColor{200, 200, 230} : SColor{10, 10, 30}, edge ? 230 : 180);
    }
  return p;
}

Picture ButtonFace(int state)
{
  static const SColor kTop[4] = {{70, 80, 140}, {110, 130, 210}, {40, 45, 90}, {90, 90, 90}};
  static const SColor kBottom[4] = {{30, 35, 80}, {60, 75, 160}, {60, 70, 130}, {60, 60, 60}};
  static const SColor kEdge[4] = {{180, 190, 240}, {255, 240, 160}, {255, 240, 160}, {130, 130, 130}};
  // Keeps the table index valid: a state of 7 draws the disabled face.
  const int s = std::clamp(state, 0, 3);
  Picture p(kButtonWidth, kButtonHeight);
  const double radius = 14.0;
  for (int y = 0; y < kButtonHeight; ++y) {
    for (int x = 0; x < kButtonWidth; ++x) {
      // Distance outside the rounded rectangle's inner box.
      const double cx = std::clamp(double(x) + 0.5, radius, kButtonWidth - radius);
      const double cy = std::clamp(double(y) + 0.5, radius, kButtonHeight - radius);
      // Zero inside the inner box, so only the border and corners are affected: the corner pixel
      // gets about 19.1 and turns transparent, the middle of the left side 13.5 and becomes edge.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d > radius) {
        Put(p, x, y, {0, 0, 0}, 0);
        continue;
      }
      SColor c = Mix(kTop[s], kBottom[s], y / double(kButtonHeight));
      if (d > radius - 3) c = kEdge[s];
      Put(p, x, y, c, 235);
    }
  }
  return p;
}

std::vector<SNamedPicture> AllPictures()
{
  std::vector<SNamedPicture> all = {
      {"title", TitleBackdrop()},
      {"town_day", TownByDay()},
      {"town_dusk", TownAtDusk()},
      {"band", LineBand()},
  };
  // The button's state pictures, named as the controls derive them from a base name.
  static const char* const kStates[4] = {"／通常", "／オン", "／ダウン", "／無効"};
  // The order of kStates must match ButtonFace's state numbers, as one index selects both.
  for (int s = 0; s < 4; ++s) all.push_back({std::string("button") + kStates[s], ButtonFace(s)});
  return all;
}

}  // namespace demo::art
