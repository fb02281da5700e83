/*
 * Assembles a difference picture from a header chunk, a compressed flag chunk and an embedded
 * picture chunk, in that order. Overrides replace stated numbers while the real data stays, so a
 * reader meets a mismatch at a known place.
 */
#include "testsupport/writers/dcf_writer.h"

#include <zlib.h>

#include <algorithm>

#include "graphics/cgmanager/dcf_format.h"

namespace testsupport::writers {
namespace {

namespace dcf = cgmanager::dcf;

void PutDcf32(std::vector<uint8_t>& out, uint32_t v)
{
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// The tag must point to at least four readable bytes, since exactly four are copied. The size
// counts the body only.
void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
  out.insert(out.end(), tag, tag + 4);
  PutDcf32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

std::vector<uint8_t> PackDcf(const std::vector<uint8_t>& raw)
{
  // The buffer starts at zlib's upper bound and is cut to the length that compress2 reports.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
  out.resize(size);
  return out;
}

}  // namespace

std::vector<uint8_t> WriteDcf(const DcfLayout& layout)
{
  std::vector<uint8_t> header;
  PutDcf32(header, layout.version);
  for (uint32_t reserved : {0u, 0u, 0u}) PutDcf32(header, reserved);
  const uint32_t length = layout.nameLength.value_or(uint32_t(layout.baseName.size()));
  PutDcf32(header, length);
  // The rotation comes from the length as written, so overriding the length also changes how the
  // name bytes are stored.
  for (char c : layout.baseName) header.push_back(dcf::RotateLeft(uint8_t(c), dcf::NameRotation(length)));

  std::vector<uint8_t> plain;
  PutDcf32(plain, layout.flagCount.value_or(uint32_t(layout.flags.size())));
  plain.insert(plain.end(), layout.flags.begin(), layout.flags.end());
  // Taken before bytes are dropped: 6 flags make 10 plain bytes, and dropping 3 packs 7 while the
  // chunk still states 10.
  const uint32_t unpacked = layout.unpackedSize.value_or(uint32_t(plain.size()));
  plain.resize(plain.size() - std::min(plain.size(), size_t(layout.droppedFlagBytes)));
  std::vector<uint8_t> flagBody;
  PutDcf32(flagBody, unpacked);
  const std::vector<uint8_t> packed = PackDcf(plain);
  flagBody.insert(flagBody.end(), packed.begin(), packed.end());

  std::vector<uint8_t> out;
  PutChunk(out, dcf::kHeaderTag, header);
  PutChunk(out, dcf::kFlagsTag, flagBody);
  PutChunk(out, layout.pictureTag ? layout.pictureTag->c_str() : dcf::kPictureTag, layout.picture);
  return out;
}

std::vector<uint8_t> TileFlags(int width, int height, bool all)
{
  // Partial tiles at the edges get no flag: 100 x 40 gives 6 * 2 = 12.
  return std::vector<uint8_t>(size_t(width / 16) * size_t(height / 16), all ? 1 : 0);
}

}  // namespace testsupport::writers
