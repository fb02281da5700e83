#pragma once
// Limits every decoder checks before it allocates anything for a picture, and the result
// a decoder hands back.
#include <cstdint>

#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"
#include "foundation/fileimage/byte_reader.h"

namespace decodecg {

inline constexpr int64_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

// Both sides 1..16384 and at most 2^28 pixels.
inline bool IsPictureSizeAllowed(int64_t width, int64_t height)
{
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

struct DecodedPicture {
  common::CRef<ISurface> surface;
  int offsetX = 0;
  int offsetY = 0;
  // Why the file was refused: the reader's failure (offset and field); empty otherwise.
  fileimage::ReadError error;
};

// Hands the reader's failure, if there is one, to the result when the decode ends.
class CReadErrorHandOff {
public:
  CReadErrorHandOff(const fileimage::CByteReader& reader, DecodedPicture& out) : m_reader(reader), m_out(out) {}
  ~CReadErrorHandOff()
  {
    if (!m_reader.Ok()) m_out.error = m_reader.Error();
  }
  CReadErrorHandOff(const CReadErrorHandOff&) = delete;
  CReadErrorHandOff& operator=(const CReadErrorHandOff&) = delete;

private:
  const fileimage::CByteReader& m_reader;
  DecodedPicture& m_out;
};

// Surface kinds the decoders ask for.
enum class SurfaceKind { ColorAlpha, Color, Alpha };

// A new surface of the kind, or an empty reference.
common::CRef<ISurface> MakeSurface(ISurfaceFactory& factory, SurfaceKind kind, int width, int height);

}  // namespace decodecg
