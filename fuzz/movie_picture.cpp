// One picture's bit stream: two bytes of macroblock columns and rows (1..8 each), then
// the picture bytes, decoded as an I, a P, an I and a B picture in turn so that every
// kind has its references.
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/movie/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2) return 0;
  movie::SQmovHeader header;
  header.m_width = 16 * (1 + data[0] % 8);
  header.m_height = 16 * (1 + data[1] % 8);
  header.m_intraMatrix.fill(16);
  header.m_nonIntraMatrix.fill(16);
  const std::span<const uint8_t> picture(data + 2, size - 2);
  movie::CPictureDecoder decoder;
  decoder.Reset(&header);
  movie::CFrame frames[4];
  const movie::PictureType kinds[4] = {movie::PictureType::I, movie::PictureType::P, movie::PictureType::I,
                                       movie::PictureType::B};
  uint32_t time = 0;
  for (int i = 0; i < 4; ++i) {
    frames[i].Setup(header.m_width, header.m_height);
    decoder.Decode(kinds[i], picture, frames[i], time);
  }
  uint8_t pixels[16 * 16 * 4];
  movie::FrameToBgra(frames[3], pixels, 16 * 4, 16, 16);
  return 0;
}
