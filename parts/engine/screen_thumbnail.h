#pragma once
// The screen thumbnail: the current frame reduced by area averaging to a given width
// (the height keeps the screen's proportion) and written as a QNT picture.
#include <cstdint>
#include <functional>
#include <string>

#include "contracts/graphics/cg_codec.h"
#include "contracts/graphics/surface.h"
#include "parts/core/tree/host.h"

namespace parts::engine {

struct SThumbnailServices {
  core::IPartsHost* host = nullptr;  // the message box, the screen size and the sprite services
  // Draws the current frame into a screen-sized surface; unset, capturing fails.
  std::function<bool(ISurface* target)> capture;
  IEncodeCG* encoder = nullptr;  // borrowed; null: encoding fails
};

// Width below 1 counts as 1; height = width x screen height / screen width, at least 1.
// False, after "グラフィックライブラリの初期化に失敗しました", without the pixel operations;
// false when the width is above 16384, the screen width is unknown (0) or capturing, reducing, encoding or writing
// fails. The file is replaced whole or left as it was.
bool SaveScreenThumbnail(const SThumbnailServices& services, const std::string& path, int32_t width);

}  // namespace parts::engine
