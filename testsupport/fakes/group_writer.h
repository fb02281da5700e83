/*
 * The key an image was written with is passed along because the numeric header starts only after
 * the key text and its zero byte. ImageView and AsVersion7 work on the raw bytes from there, while
 * WithoutShapes parses the image, edits the result and lets Rewrite produce new bytes with the
 * runtime's own writer.
 */
#pragma once
// Test-side tools for group images: reading header fields and raw values at offsets,
// patching ints, turning an image into the 56-byte-header version 7 layout or into one
// without the shape section.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "vm/memory/memory_file.h"
#include "vm/save/group_image.h"

namespace testsupport::fakes {

inline std::string Sjis(const char* utf8) { return common::ToSjis(utf8); }

inline void PutInt(std::vector<uint8_t>& image, size_t at, int32_t v)
{
  // Low byte first, the order IntAt reads back. The four bytes must already exist, as the vector
  // is not grown here.
  for (int b = 0; b < 4; ++b) image[at + size_t(b)] = uint8_t(uint32_t(v) >> (8 * b));
}

class ImageView {
public:
  ImageView(const std::vector<uint8_t>& image, const std::string& key) : m_image(image), m_header(key.size() + 1) {}
  int32_t IntAt(size_t at) const
  {
    uint32_t u = 0;
    for (int b = 3; b >= 0; --b) u = u << 8 | m_image.at(at + size_t(b));
    return int32_t(u);
  }
  std::string TextAt(size_t at) const { return std::string(reinterpret_cast<const char*>(m_image.data() + at)); }
  int32_t Field(int i) const { return IntAt(m_header + size_t(i) * 4); }

private:
  // Held by reference, so the vector must outlive the view.
  const std::vector<uint8_t>& m_image;
  size_t m_header;
};

inline std::vector<uint8_t> AsVersion7(const std::vector<uint8_t>& image, const std::string& key)
{
  const size_t at = key.size() + 1;
  ImageView v(image, key);
  // Field 14 gives the end of the part to keep. It and field 15 are then dropped, which shrinks
  // the header from 64 bytes to 56.
  const size_t end = size_t(v.Field(14));
  std::vector<uint8_t> out(image.begin(), image.begin() + std::ptrdiff_t(at));
  for (int i = 0; i < 14; ++i) {
    int32_t f = v.Field(i);
    if (i == 1) f = 7;
    // The even fields from 4 to 12 are offsets, and the body moves up by the 8 bytes the header
    // loses.
    if (i >= 4 && i % 2 == 0) f -= 8;
    out.resize(out.size() + 4);
    PutInt(out, out.size() - 4, f);
  }
  out.insert(out.end(), image.begin() + std::ptrdiff_t(at + 64), image.begin() + std::ptrdiff_t(end));
  return out;
}

inline std::vector<uint8_t> Rewrite(const korv43vm::groupfile::GroupImage& parsed, const std::string& key)
{
  korv43vm::CWriteFile out;
  korv43vm::groupfile::WriteImage(key, parsed, parsed.header[3], out);
  return std::vector<uint8_t>(out.Data(), out.Data() + out.Position());
}

inline std::vector<uint8_t> WithoutShapes(const std::vector<uint8_t>& image, const std::string& key)
{
  korv43vm::groupfile::GroupImage parsed;
  korv43vm::groupfile::ReadImage(image.data(), image.size(), key, parsed);
  for (auto& a : parsed.arrays) a.shape.clear();
  return Rewrite(parsed, key);
}

}  // namespace testsupport::fakes
