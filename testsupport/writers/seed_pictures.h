#pragma once
// The fuzz seed corpora of the picture decoders, made by the writers.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::writers {

struct SeedPicture {
  std::string folder;  // the fuzz entry point: decode_qnt, decode_png, decode_bmp, decode_tga
  std::string name;
  std::vector<uint8_t> bytes;
  bool decodes;  // what the decoder is meant to answer
};

std::vector<SeedPicture> PictureSeeds();

}  // namespace testsupport::writers
