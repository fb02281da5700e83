/*
 * Captures the current frame into a 32-bit surface, shrinks it into a second one and writes the
 * encoded result to the path. The steps run strictly in that order and the first failure returns
 * false, so the path is not used until an encoded picture exists. The surfaces and the encoded
 * memory are released on every way out.
 */
#include "parts/engine/screen_thumbnail.h"

#include <algorithm>

#include "foundation/common/interface.h"
#include "foundation/common/sjis.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "parts/sprites/sprite_services.h"

namespace parts::engine {
namespace {

// Wider pictures are refused before any surface is made.
constexpr int32_t kMaxThumbnailWidth = 16384;

}  // namespace

bool SaveScreenThumbnail(const SThumbnailServices& services, const std::string& path, int32_t width)
{
  width = std::max(width, 1);
  if (width > kMaxThumbnailWidth) return false;
  const sprites::SSpriteServices* sprites = services.host ? services.host->GetSpriteServices() : nullptr;
  // A graph implies sprite services, which is why the factory is read below without another null
  // test.
  IGraph* graph = sprites ? sprites->graph : nullptr;
  if (!graph) {
    if (services.host) services.host->ShowMessage(common::SJIS("グラフィックライブラリの初期化に失敗しました"));
    return false;
  }
  const int32_t screenWidth = services.host ? services.host->GetClientWidth() : 0;
  const int32_t screenHeight = services.host ? services.host->GetClientHeight() : 0;
  ISurfaceFactory* factory = sprites->factory;
  if (screenWidth <= 0 || screenHeight <= 0 || !factory) return false;

  const auto screen = common::CRef<ISurface>::Adopt(factory->CreateColorSurface(screenWidth, screenHeight, 32));
  if (!screen) return false;
  const bool captured = services.capture && services.capture(screen.Get());
  if (!captured) return false;

  // The product is taken in 64 bits, since width times screen height could overflow 32. Width 200
  // on a 1280 x 720 screen gives 144000 / 1280 = 112; width 1 gives 0, which the clamp lifts to 1.
  const int64_t scaled = static_cast<int64_t>(width) * screenHeight / screenWidth;
  const int32_t height = static_cast<int32_t>(std::clamp<int64_t>(scaled, 1, INT32_MAX));
  const auto small = common::CRef<ISurface>::Adopt(factory->CreateColorSurface(width, height, 32));
  if (!small) return false;
  if (!graph->ShrinkColor(small.Get(), 0, 0, width, height, screen.Get(), 0, 0, screenWidth, screenHeight))
    return false;

  IEncodeCG* encoder = services.encoder;
  if (!encoder) return false;
  const auto encoded = common::CRef<IMemory>::Adopt(encoder->Encode(small.Get(), 0));
  return encoded && spriteengine::SaveMemoryToFile(path, encoded.Get());
}

}  // namespace parts::engine
