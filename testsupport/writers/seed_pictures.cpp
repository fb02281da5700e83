/*
 * Collects seed files for four decoders by running the picture writers over a small noisy picture
 * and a smooth one. Each seed carries the answer expected of the decoder, so a change in what a
 * decoder accepts must be matched here.
 */
#include "testsupport/writers/seed_pictures.h"

#include "testsupport/writers/picture_files.h"

namespace testsupport::writers {

std::vector<SeedPicture> PictureSeeds()
{
  // The odd sides make the QNT writer pad to 6 by 4 and leave BMP rows that need padding at 24
  // bits.
  const Picture p = RandomPicture(5, 3, 42);
  const Picture smooth = GradientPicture(24, 16);
  std::vector<SeedPicture> seeds;
  const auto add = [&](const char* folder, const char* name, std::vector<uint8_t> bytes, bool decodes) {
    seeds.push_back({folder, name, std::move(bytes), decodes});
  };

  for (int version : {0, 1, 2}) {
    QntOptions o;
    o.version = version;
    std::string name = "v";
    name += std::to_string(version);
    name += ".qnt";
    add("decode_qnt", name.c_str(), WriteQnt(p, o), true);
  }
  QntOptions colorOnly, alphaOnly, none, shortStream, longStream, huge;
  colorOnly.alpha = false;
  alphaOnly.color = false;
  // Neither plane set is written, so the file is a header alone, and it is still expected to
  // decode.
  none.color = none.alpha = false;
  shortStream.missingInflated = 2;
  longStream.extraInflated = 2;
  // Only the header claims this size; the streams still hold a 5 by 3 picture.
  huge.widthField = huge.heightField = 16384;
  add("decode_qnt", "color_only.qnt", WriteQnt(smooth, colorOnly), true);
  add("decode_qnt", "alpha_only.qnt", WriteQnt(smooth, alphaOnly), true);
  add("decode_qnt", "empty.qnt", WriteQnt(p, none), true);
  add("decode_qnt", "short_stream.qnt", WriteQnt(p, shortStream), false);
  add("decode_qnt", "long_stream.qnt", WriteQnt(p, longStream), false);
  add("decode_qnt", "huge_header.qnt", WriteQnt(p, huge), false);

  add("decode_png", "rgba8.png", WritePng(p, {6, 8}), true);
  add("decode_png", "rgb16.png", WritePng(p, {2, 16}), true);
  add("decode_png", "grey8_interlaced.png", WritePng(smooth, {0, 8, true}), true);
  add("decode_png", "grey16.png", WritePng(p, {0, 16}), true);
  add("decode_png", "palette8.png", WritePng(p, {3, 8}), true);
  // The file is whole; it is the colour type that is expected to be refused.
  add("decode_png", "grey_alpha.png", WritePng(p, {4, 8}), false);
  add("decode_png", "cut.png", Truncated(WritePng(smooth, {6, 8}), 60), false);

  for (int bits : {8, 24, 32}) {
    BmpOptions o;
    o.bitsPerPixel = bits;
    add("decode_bmp", ("bits" + std::to_string(bits) + ".bmp").c_str(), WriteBmp(p, o), true);
  }
  BmpOptions v5, compressed, palette16;
  v5.infoHeaderSize = 124;
  compressed.compression = 1;
  palette16.bitsPerPixel = 8;
  palette16.colorsUsed = 16;
  add("decode_bmp", "v5_header.bmp", WriteBmp(p, v5), true);
  add("decode_bmp", "palette16.bmp", WriteBmp(p, palette16), true);
  add("decode_bmp", "compressed.bmp", WriteBmp(p, compressed), false);
  // 70 bytes hold the 54 bytes of headers and one of the three 16-byte rows.
  add("decode_bmp", "cut.bmp", Truncated(WriteBmp(p), 70), false);

  for (int type : {2, 10})
    for (int depth : {24, 32}) {
      TgaOptions o;
      o.imageType = type;
      o.depth = depth;
      // Run-length files get the smooth picture.
      add("decode_tga", ("type" + std::to_string(type) + "_" + std::to_string(depth) + ".tga").c_str(),
          WriteTga(type == 10 ? smooth : p, o), true);
    }
  TgaOptions crossing;
  crossing.imageType = 10;
  crossing.packetsCrossRows = true;
  crossing.footer = false;
  // A blank picture is one colour throughout, and its 120 pixels fit in a single run of at most
  // 128, so a packet can pass the row ends.
  add("decode_tga", "packets_cross_rows.tga", WriteTga(Picture(40, 3), crossing), false);
  add("decode_tga", "cut.tga", Truncated(WriteTga(p), 40), false);
  return seeds;
}

}  // namespace testsupport::writers
