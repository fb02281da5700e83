#pragma once
// PNG from and to memory over libpng. libpng reports errors by longjmp, so every call
// into it happens inside one C-style frame here and no C++ exception ever crosses it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::image {

struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colorType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  bool interlaced = false;
  size_t rowBytes = 0;  // bytes per decoded row, in the order asked for
};

// Sees the header once it is read and answers where height x rowBytes bytes of decoded
// rows go (owned by the caller, alive until DecodePng returns), or null to stop.
using PngRowSink = std::function<uint8_t*(const PngHeader&)>;

// Decodes one PNG held in memory with colour samples in B, G, R order and interlacing
// undone. Reading past the input, a damaged stream, a side above maxSide or a refusal of
// the sink gives false; the rows may then be partly written.
bool DecodePng(const uint8_t* data, size_t size, uint32_t maxSide, const PngRowSink& sink);

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 8;
  int colorType = 6;
  bool interlaced = false;
  // Rows as PNG stores them (R, G, B order, 16-bit samples most significant byte first,
  // sub-byte depths packed), height rows of rowBytes each.
  std::vector<uint8_t> rows;
  // Palette entries as R, G, B triples for colour type 3.
  std::vector<uint8_t> palette;
};

// The PNG file of a picture, or an empty vector when libpng refuses it.
std::vector<uint8_t> EncodePng(const PngPicture& picture);

}  // namespace platform::image
