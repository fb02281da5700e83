/*
 * Tells picture formats apart by a few fixed bytes at the start of the data or, for TGA, at its
 * end. DetectKind runs the tests one after another; they only read the buffer and share no state.
 */
#include "graphics/decodecg/detect.h"

#include <cstring>
#include <string_view>

#include "contracts/graphics/cg_codec.h"

namespace decodecg {
namespace {

bool StartsWith(const uint8_t* bytes, size_t size, std::string_view prefix)
{
  return size >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

bool IsJpeg(const uint8_t* b, size_t size)
{
  static const uint8_t kStart[4] = {0xFF, 0xD8, 0xFF, 0xE0};
  static const uint8_t kJfif[5] = {0x4A, 0x46, 0x49, 0x46, 0x00};
  // Bytes 4 and 5, the segment length, are not compared, so the last byte read is 6 + 5 - 1 = 10.
  // A JPEG whose first segment is not JFIF fails here.
  return size >= 11 && std::memcmp(b, kStart, 4) == 0 && std::memcmp(b + 6, kJfif, 5) == 0;
}

bool IsPng(const uint8_t* b, size_t size)
{
  static const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  return size >= 9 && std::memcmp(b, kSignature, 8) == 0;
}

// The TGA 2.0 footer ends in a zero-terminated signature over the last 18 bytes.
bool HasTgaFooter(const uint8_t* b, size_t size)
{
  if (size < 18 || b[size - 1] != 0) return false;
  const char* tail = reinterpret_cast<const char*>(b + size - 18);
  // The shorter name needs two zeros after it, so that its length comes out as 16.
  const std::string_view text(tail, strnlen(tail, 18));
  return text == "TRUEVISION-XFILE." || text == "TRUEVISION-TARGA";
}

}  // namespace

int DetectKind(const uint8_t* bytes, size_t size)
{
  if (!bytes || size < 3) return kCGUnknown;
  if (StartsWith(bytes, size, "PM")) return kCGPMS;
  if (StartsWith(bytes, size, "BM")) return kCGBMP;
  if (StartsWith(bytes, size, "QNT")) return kCGQNT;
  if (StartsWith(bytes, size, "OJP")) return kCGOJP;
  if (IsJpeg(bytes, size)) return kCGJPEG;
  if (IsPng(bytes, size)) return kCGPNG;
  if (HasTgaFooter(bytes, size)) return kCGTGA;
  return kCGUnknown;
}

}  // namespace decodecg
