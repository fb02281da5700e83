// BMP files straight into the BMP decoder.
#include "fuzz/picture_fuzz_common.h"
#include "graphics/decodecg/decode_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  return FuzzPictureDecoder<decodecg::CDecodeBMP>(data, size);
}
