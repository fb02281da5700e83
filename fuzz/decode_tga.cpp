// TGA files straight into the TGA decoder.
#include "graphics/decodecg/decode_tga.h"
#include "fuzz/picture_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  return FuzzPictureDecoder<decodecg::CDecodeTGA>(data, size);
}
