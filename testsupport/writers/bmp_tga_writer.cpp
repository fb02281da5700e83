/*
 * Encodes an in-memory picture as BMP or TGA bytes, with options that also allow unusual or
 * inconsistent headers. Source pixels are four bytes in R, G, B, A order and are swapped to B, G,
 * R on output. BMP rows are padded and follow the chosen direction, while TGA rows go out bottom
 * first, either plain or through the packet packer.
 */
#include <algorithm>

#include "testsupport/writers/picture_files.h"

namespace testsupport::writers {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// B, G, R(, A) of one picture pixel.
void PutTgaPixel(std::vector<uint8_t>& out, const uint8_t* p, int depth)
{
  out.insert(out.end(), {p[2], p[1], p[0]});
  if (depth == 32) out.push_back(p[3]);
}

// Packets over a run of pixels: repeats of 2 or more become run packets.
void PackPixels(std::vector<uint8_t>& out, const std::vector<const uint8_t*>& pixels, int depth)
{
  // Only the stored bytes are compared, so at 24 bits two pixels that differ just in alpha still
  // form a run.
  const int bytes = depth / 8;
  const auto same = [&](size_t a, size_t b) { return std::equal(pixels[a], pixels[a] + bytes, pixels[b]); };
  // Pixels A A B C C C become 0x81 A, 0x00 B, 0x82 C. The low seven bits hold the count less one,
  // which is why a packet stops at 128 pixels.
  size_t i = 0;
  while (i < pixels.size()) {
    size_t run = 1;
    while (i + run < pixels.size() && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      PutTgaPixel(out, pixels[i], depth);
      i += run;
      continue;
    }
    // A raw packet ends just before the next equal pair, leaving that pair to start a run packet.
    size_t raw = 1;
    while (i + raw < pixels.size() && raw < 128 && !(i + raw + 1 < pixels.size() && same(i + raw, i + raw + 1))) ++raw;
    out.push_back(static_cast<uint8_t>(raw - 1));
    for (size_t k = 0; k < raw; ++k) PutTgaPixel(out, pixels[i + k], depth);
    i += raw;
  }
}

}  // namespace

std::vector<uint8_t> WriteBmp(const Picture& picture, const BmpOptions& o)
{
  const int bytesPerPixel = o.bitsPerPixel / 8;
  // Rows are rounded up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and are stored
  // as 16.
  const size_t rowLength = (static_cast<size_t>(bytesPerPixel) * picture.width + 3) & ~size_t{3};
  // Only 8-bit files have a palette, and a colour count of 0 stands for the full 256 entries.
  const size_t paletteEntries = o.bitsPerPixel == 8 ? (o.colorsUsed == 0 ? 256 : static_cast<size_t>(o.colorsUsed)) : 0;
  const uint32_t offset = static_cast<uint32_t>(14 + o.infoHeaderSize + 4 * paletteEntries);

  std::vector<uint8_t> out{'B', 'M'};
  Put32(out, static_cast<uint32_t>(offset + rowLength * picture.height));
  Put32(out, 0);
  // An override changes this field alone; the pixels still start at the computed offset.
  Put32(out, o.dataOffsetField.value_or(offset));
  Put32(out, o.infoHeaderSize);
  Put32(out, static_cast<uint32_t>(picture.width));
  Put32(out, static_cast<uint32_t>(o.topDown ? -picture.height : picture.height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(o.bitsPerPixel));
  Put32(out, o.compression);
  Put32(out, static_cast<uint32_t>(rowLength * picture.height));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<uint32_t>(o.colorsUsed));
  Put32(out, 0);
  // The fields above fill 14 + 40 bytes. A larger info header is padded with zeros here, and a
  // smaller one loses its last fields.
  out.resize(14 + o.infoHeaderSize, 0);
  // A grey ramp, so index i shows as grey i; the 8-bit pixels below use the alpha byte as that
  // index.
  for (size_t i = 0; i < paletteEntries; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});

  for (int row = 0; row < picture.height; ++row) {
    // In a bottom-up picture of height 3, row 0 of the file reads y = 2.
    const int y = o.topDown ? row : picture.height - 1 - row;
    const size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.At(x, y);
      if (o.bitsPerPixel == 8)
        out.push_back(p[3]);
      else
        out.insert(out.end(), {p[2], p[1], p[0]});
      if (o.bitsPerPixel == 32) out.push_back(p[3]);
    }
    out.resize(start + rowLength, 0);
  }
  return out;
}

std::vector<uint8_t> WriteTga(const Picture& picture, const TgaOptions& o)
{
  std::vector<uint8_t> out(18, 0);
  out[2] = static_cast<uint8_t>(o.imageType);
  out[12] = static_cast<uint8_t>(picture.width);
  out[13] = static_cast<uint8_t>(picture.width >> 8);
  out[14] = static_cast<uint8_t>(picture.height);
  out[15] = static_cast<uint8_t>(picture.height >> 8);
  out[16] = static_cast<uint8_t>(o.depth);
  // The low bits give the number of alpha bits, and 0x20 marks a top-left origin.
  out[17] = static_cast<uint8_t>((o.depth == 32 ? 8 : 0) | (o.topLeftDescriptor ? 0x20 : 0));

  // Bottom row first, whatever the descriptor says.
  std::vector<const uint8_t*> all;
  for (int y = picture.height - 1; y >= 0; --y) {
    std::vector<const uint8_t*> row;
    for (int x = 0; x < picture.width; ++x) row.push_back(picture.At(x, y));
    // Image type 10 is run-length coded; other types get plain pixels.
    if (o.imageType != 10) {
      for (const uint8_t* p : row) PutTgaPixel(out, p, o.depth);
    } else if (o.packetsCrossRows) {
      // Rows are collected first and packed once after the loop, so a packet may span two rows.
      all.insert(all.end(), row.begin(), row.end());
    } else {
      PackPixels(out, row, o.depth);
    }
  }
  if (!all.empty()) PackPixels(out, all, o.depth);
  if (o.footer) {
    out.insert(out.end(), 8, 0);  // extension and developer offsets
    const char kSignature[] = "TRUEVISION-XFILE.";
    // sizeof counts the terminating zero, which belongs to the 18-byte signature; the footer is 26
    // bytes in all.
    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
  }
  return out;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t n)
{
  bytes.resize(std::min(n, bytes.size()));
  return bytes;
}

}  // namespace testsupport::writers
