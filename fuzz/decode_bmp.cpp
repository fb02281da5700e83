// BMP files straight into the BMP decoder.
#include "graphics/decodecg/decode_bmp.h"
#include "fuzz/picture_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  return FuzzPictureDecoder<decodecg::CDecodeBMP>(data, size);
}
