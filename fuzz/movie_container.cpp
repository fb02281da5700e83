// A movie file from arbitrary bytes: open it, decode every picture, seek and decode again.
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_folder.h"
#include "media/movie/qmov_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const fuzz::ScratchFolder folder("movie");
  folder.Put("input.qmov", data, size);
  movie::CQmovDecoder decoder;
  if (!decoder.Open((folder.Path() / "input.qmov").string())) return 0;
  movie::CFrame frames[3];
  uint32_t time = 0;
  for (int i = 0; i < 64; ++i) {
    movie::CFrame& f = frames[i % 3];
    if (f.m_reference) continue;
    f.Setup(decoder.Width(), decoder.Height());
    if (!decoder.DecodeNextPicture(f, time)) break;
    if (i == 8) decoder.SetPendingSeek(decoder.FindIndexOffset(time / 2));
  }
  return 0;
}
