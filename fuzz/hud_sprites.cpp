// Name patterns and the records of the loop CG, gauge and numeral sprites. The first byte
// selects: 0 the rest is a name pattern, formatted with numbers and used as a loop CG's
// and a numeral's pattern; 1 a loop CG record; 2 and 3 a horizontal and a vertical gauge
// record; 4 a numeral record. Loaded sprites are then timed, laid out with an area, hit,
// dumped and saved. No CG is found here; font glyphs are small pictures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/sprite_fuzz_common.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/number_pattern.h"
#include "parts/sprites/numeral_sprite.h"

namespace {

void Exercise(parts::sprites::CSprite& sprite)
{
  parts::core::SDrawState state(1280, 720);
  sprite.AddTime(0);
  sprite.AddTime(250);
  sprite.SetDrawState(state);
  sprite.Draw();
  state.SetOriginMode(5);
  sprite.SetDrawState(state);
  sprite.HitTest(3, 3, state, true);
  sprite.GetWidth();
  sprite.GetHeight();
  std::string text;
  sprite.Dump("", text);
  fileimage::CFileImageMaker out;
  sprite.Save(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  const ScopedSpriteFuzzServices services;
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  switch (data[0] % 5) {
  case 0: {
    const std::string pattern(reinterpret_cast<const char*>(data + 1), size - 1);
    for (int32_t number : {0, -1, 2147483647, -2147483647 - 1}) parts::sprites::FormatNumberPattern(pattern, number);
    auto* loop = new parts::sprites::CLoopCGSprite(services.sprites);
    loop->SetLoopCG(pattern, 0, 3, 10);
    Exercise(*loop);
    loop->Release();
    auto* numeral = new parts::sprites::CNumeralSprite(services.sprites);
    numeral->SetCGName(pattern);
    numeral->SetNumber(-1234);
    Exercise(*numeral);
    numeral->Release();
    break;
  }
  case 1: {
    auto* loop = new parts::sprites::CLoopCGSprite(services.sprites);
    loop->Load(18, in);
    Exercise(*loop);
    loop->Release();
    break;
  }
  case 2:
  case 3: {
    parts::sprites::CGaugeSprite* gauge =
        data[0] % 5 == 2
            ? static_cast<parts::sprites::CGaugeSprite*>(new parts::sprites::CHGaugeSprite(services.sprites))
            : new parts::sprites::CVGaugeSprite(services.sprites);
    gauge->Load(18, in);
    Exercise(*gauge);
    gauge->Release();
    break;
  }
  default: {
    auto* numeral = new parts::sprites::CNumeralSprite(services.sprites);
    numeral->Load(18, in);
    numeral->SetSurfaceArea(2, 1, 9, 9);
    Exercise(*numeral);
    numeral->Release();
    break;
  }
  }
  return 0;
}
