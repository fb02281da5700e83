/*
 * Encodes a Picture as QNT or PNG. For QNT, the channels are turned into prediction differences,
 * colour is reordered into 2x2 blocks, and colour and alpha are deflated separately; the header is
 * written afterwards because it holds both packed sizes. For PNG, the samples are gathered into
 * packed rows and EncodePng does the rest. The options can make header fields or inflated lengths
 * disagree with the picture.
 */
#include <zlib.h>

#include <algorithm>
#include <utility>

#include "platform/image/png_codec.h"
#include "testsupport/writers/picture_files.h"

namespace testsupport::writers {
namespace {

void PutQnt32(std::vector<uint8_t>& out, int32_t v)
{
  const uint32_t u = static_cast<uint32_t>(v);
  out.insert(out.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
}

std::vector<uint8_t> PackQnt(const std::vector<uint8_t>& raw)
{
  // compressBound gives the worst case, so the buffer cannot be too small; compress2 then sets
  // size to the length really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// One channel of the picture over the padded size, predicted: stored = predictor - value,
// predictor = left on row 0, above in column 0, else the floor of their mean; the first
// value is stored as it is and the padding as 0.
std::vector<uint8_t> Predicted(const Picture& p, int channel, int w2, int h2)
{
  std::vector<uint8_t> out(static_cast<size_t>(w2) * h2, 0);
  const auto v = [&](int x, int y) { return int{p.At(x, y)[channel]}; };
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      int stored;
      if (x == 0 && y == 0)
        stored = v(0, 0);
      else if (y == 0)
        stored = v(x - 1, 0) - v(x, 0);
      else if (x == 0)
        stored = v(0, y - 1) - v(0, y);
      else
        stored = (v(x, y - 1) + v(x - 1, y)) / 2 - v(x, y);
      // The difference is kept modulo 256. Predictor 10 and value 20 give -10, stored as 246, and
      // 10 - 246 wraps back to 20.
      out[static_cast<size_t>(y) * w2 + x] = static_cast<uint8_t>(stored);
    }
  return out;
}

// Top-left, bottom-left, top-right, bottom-right as (dx, dy).
constexpr std::pair<int, int> kBlockOrder[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

}  // namespace

std::vector<uint8_t> WriteQnt(const Picture& picture, const QntOptions& o)
{
  // Colour is stored in blocks of 2x2, so odd sides are rounded up: 5 by 3 becomes 6 by 4.
  const int w2 = (picture.width + 1) & ~1;
  const int h2 = (picture.height + 1) & ~1;
  // Works on the bytes before packing, so the zlib stream stays valid and only its inflated length
  // is wrong. Dropping more than there is leaves an empty set.
  const auto adjust = [&](std::vector<uint8_t> raw) {
    raw.insert(raw.end(), static_cast<size_t>(o.extraInflated), 0x11);
    raw.resize(raw.size() - std::min(raw.size(), static_cast<size_t>(o.missingInflated)));
    return raw;
  };
  std::vector<uint8_t> color, alpha;
  if (o.color) {
    std::vector<uint8_t> raw;
    for (int channel : {2, 1, 0}) {  // planes B, G, R
      const std::vector<uint8_t> plane = Predicted(picture, channel, w2, h2);
      // At a padded width of 6 the first block takes plane bytes 0, 6, 1 and 7. Alpha below skips
      // this step and stays in row order.
      for (int by = 0; by < h2; by += 2)
        for (int bx = 0; bx < w2; bx += 2)
          for (const auto& [dx, dy] : kBlockOrder) raw.push_back(plane[static_cast<size_t>(by + dy) * w2 + bx + dx]);
    }
    color = PackQnt(adjust(raw));
  }
  if (o.alpha) alpha = PackQnt(adjust(Predicted(picture, 3, w2, h2)));

  std::vector<uint8_t> out{'Q', 'N', 'T', 0};
  PutQnt32(out, o.version);
  if (o.version != 0) PutQnt32(out, o.headerSize);
  PutQnt32(out, o.offsetX);
  PutQnt32(out, o.offsetY);
  PutQnt32(out, o.widthField.value_or(picture.width));
  PutQnt32(out, o.heightField.value_or(picture.height));
  PutQnt32(out, o.bitsPerPixel);
  PutQnt32(out, 1);
  // A plane set that is switched off has size 0 here and adds no bytes after the header.
  PutQnt32(out, o.colorSizeField.value_or(static_cast<int32_t>(color.size())));
  PutQnt32(out, o.alphaSizeField.value_or(static_cast<int32_t>(alpha.size())));
  // The fields take 40 bytes in version 0 and 44 otherwise; zeros fill the rest. A headerSize
  // under 44 cuts fields off, and a negative one counts as 0.
  out.resize(o.version == 0 ? 48 : static_cast<size_t>(std::max(o.headerSize, 0)), 0);
  out.insert(out.end(), color.begin(), color.end());
  out.insert(out.end(), alpha.begin(), alpha.end());
  return out;
}

std::vector<uint8_t> WritePng(const Picture& picture, const PngOptions& o)
{
  platform::image::PngPicture png;
  png.width = static_cast<uint32_t>(picture.width);
  png.height = static_cast<uint32_t>(picture.height);
  png.bitDepth = o.bitDepth;
  png.colorType = o.colorType;
  png.interlaced = o.interlaced;
  const int channels = o.colorType == 2 ? 3 : o.colorType == 4 ? 2 : o.colorType == 6 ? 4 : 1;
  // Samples taken from the picture: grey and palette from alpha, grey+alpha from (R, A).
  const auto sample = [&](const uint8_t* p, int c) -> uint8_t {
    switch (o.colorType) {
    case 0:
    case 3: return p[3];
    case 4: return c == 0 ? p[0] : p[3];
    default: return p[c];
    }
  };
  for (int y = 0; y < picture.height; ++y) {
    // Each row starts a new byte, as PNG requires, even if the last one ended with unused bits.
    std::vector<uint8_t> row;
    int bitsUsed = 0;
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < channels; ++c) {
        const uint8_t s = sample(picture.At(x, y), c);
        if (o.bitDepth == 16) {
          // The low byte differs from the high one (0x12 gives 0x12, 0x48), so a reader that takes
          // the wrong half gets a different value.
          row.insert(row.end(), {s, static_cast<uint8_t>(s ^ 0x5A)});
        } else if (o.bitDepth == 8) {
          row.push_back(s);
        } else {
          if (bitsUsed % 8 == 0) row.push_back(0);
          // Samples fill a byte from its high bits down. At depth 4, 0xA7 gives 0xA0, and 0x3C
          // after it makes 0xA3.
          row.back() |= static_cast<uint8_t>((s >> (8 - o.bitDepth)) << (8 - o.bitDepth - bitsUsed % 8));
          bitsUsed += o.bitDepth;
        }
      }
    png.rows.insert(png.rows.end(), row.begin(), row.end());
  }
  if (o.colorType == 3)
    for (int i = 0; i < (1 << std::min(o.bitDepth, 8)); ++i)
      png.palette.insert(png.palette.end(), {uint8_t(255 - i), uint8_t(i), uint8_t(i / 2)});
  return platform::image::EncodePng(png);
}

}  // namespace testsupport::writers
