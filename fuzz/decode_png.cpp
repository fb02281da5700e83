// PNG files straight into the PNG decoder.
#include "graphics/decodecg/decode_png.h"
#include "fuzz/picture_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  return FuzzPictureDecoder<decodecg::CDecodePNG>(data, size);
}
