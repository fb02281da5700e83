// TGA files straight into the TGA decoder.
#include "fuzz/picture_fuzz_common.h"
#include "graphics/decodecg/decode_tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  return FuzzPictureDecoder<decodecg::CDecodeTGA>(data, size);
}
