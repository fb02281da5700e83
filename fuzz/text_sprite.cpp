// Text a game shows and the text sprite's record. A first byte with bit 0 clear: the rest
// is text with markup on (bit 1: line breaks shown); with bit 0 set: a text sprite record.
// The sprite is then laid out with a window and a highlight, hit, dumped and saved, over
// glyphs made as small pictures of the font's arithmetic size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/sprite_fuzz_common.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/text_sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  const ScopedSpriteFuzzServices services;
  auto* sprite = new parts::sprites::CTextSprite(services.sprites);
  if (data[0] & 1) {
    fileimage::CFileImageAnalyser in(data + 1, size - 1);
    sprite->Load(18, in);
  } else {
    sprite->SetTagProcessing(true);
    sprite->SetShowLineBreaks((data[0] & 2) != 0);
    sprite->SetMsPerChar(10);
    sprite->SetText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  parts::core::SDrawState state(1280, 720);
  sprite->AddTime(25);
  sprite->SetDrawState(state);
  sprite->SetSurfaceArea(3, 2, 40, 30);
  sprite->AddHighlight(1, 5, 9, 9, 9);
  state.SetOriginMode(5);
  sprite->SetDrawState(state);
  sprite->HitTest(5, 5, state, true);
  sprite->GetWidth();
  std::string text;
  sprite->Dump("", text);
  fileimage::CFileImageMaker out;
  sprite->Save(out);
  sprite->Release();
  return 0;
}
