// QNT files straight into the QNT decoder.
#include "graphics/decodecg/decode_qnt.h"
#include "fuzz/picture_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  return FuzzPictureDecoder<decodecg::CDecodeQNT>(data, size);
}
