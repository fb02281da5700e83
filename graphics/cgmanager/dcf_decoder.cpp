/*
 * Rebuilds a full picture from a stored one and a base. Decode runs Read, which takes three chunks
 * in file order: a header with the base's name, compressed tile flags, and the encoded picture. It
 * then loads the base from the source, and Compose copies the flagged tiles from it into the
 * decoded picture. A failure at any step ends the chain with null, and one found by Read also
 * leaves a message in m_error.
 */
#include "graphics/cgmanager/dcf_decoder.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "graphics/cgmanager/dcf_format.h"

namespace cgmanager {
namespace {

using fileimage::CByteReader;

// One chunk: the tag, a body size of at least 1 and a reader over the body.
bool ReadChunk(CByteReader& file, const char (&tag)[4], CByteReader& body)
{
  const std::string_view name(tag, 4);  // the tags are not terminated
  uint8_t found[4] = {};
  if (!file.Bytes(found, 4, name)) return false;
  if (std::memcmp(found, tag, 4) != 0) return file.Fail(name, "wrong tag");
  uint32_t size = 0;
  if (!file.U32(size, "chunk size")) return false;
  if (size < 1) return file.Fail("chunk size", "empty");
  return file.Sub(size, body, name);
}

}  // namespace

CDCFDecoder::CDCFDecoder(IDecompressor* inflater) : m_inflater(inflater)
{
  // Shares ownership of the inflater; a null one is accepted here and makes ReadTileFlags fail
  // later.
  if (m_inflater) m_inflater->AddRef();
}

CDCFDecoder::~CDCFDecoder()
{
  if (m_inflater) m_inflater->Release();
}

int64_t CDCFDecoder::TileCount(int width, int height)
{
  // Division drops partial tiles at the right and bottom edges: if the side were 16, a 40 x 33
  // picture would count 2 x 2 = 4.
  return int64_t{width / dcf::kTileSide} * (height / dcf::kTileSide);
}

bool CDCFDecoder::ReadHeader(CByteReader& body, std::string& baseName)
{
  uint32_t version = 0, length = 0;
  if (!body.U32(version, "version")) return false;
  if (version != dcf::kVersion) return body.Fail("version", "not 1");
  if (!body.Skip(12, "reserved") || !body.U32(length, "base name length")) return false;
  if (length < 1) return body.Fail("base name length", "empty");
  std::span<const uint8_t> stored;
  // Taking the bytes before resizing means a length beyond the body fails without allocating for
  // it.
  if (!body.Take(length, stored, "base name")) return false;
  const unsigned rotation = dcf::NameRotation(length);
  baseName.resize(length);
  for (size_t i = 0; i < length; ++i) baseName[i] = static_cast<char>(dcf::RotateRight(stored[i], rotation));
  return true;
}

bool CDCFDecoder::ReadTileFlags(CByteReader& body, std::vector<uint8_t>& flags)
{
  uint32_t unpacked = 0;
  if (!body.U32(unpacked, "unpacked size")) return false;
  if (unpacked < 1 || unpacked > uint32_t(std::numeric_limits<int32_t>::max()))
    return body.Fail("unpacked size", "out of range");
  const std::span<const uint8_t> packed = body.Rest();
  // A forged size asks for no more than the stream could ever fill.
  if (packed.empty() || int64_t{unpacked} > MaxInflatedSize(int64_t(packed.size())))
    return body.Fail("unpacked size", "more than the stream can hold");
  if (!m_inflater) return body.Fail("flag stream", "no decompressor");
  std::vector<uint8_t> plain(unpacked);
  // The stream must fill every byte: a short one would leave the count and the flags to
  // bytes it never wrote.
  if (packed.size() > size_t(std::numeric_limits<int32_t>::max()) ||
      !DecompressExact(*m_inflater, plain.data(), int(unpacked), packed.data(), int(packed.size())))
    return body.Fail("flag stream", "does not inflate to its size");
  CByteReader inner(plain, "tile flags");
  uint32_t count = 0;
  std::span<const uint8_t> stored;
  // The inflated bytes start with a 4-byte count, so 10 of them can carry at most 6 flags; bytes
  // after the counted flags are ignored.
  if (!inner.U32(count, "flag count") || count < 1 || !inner.Take(count, stored, "flags"))
    return body.Fail("flag count", "not within the inflated bytes");
  flags.assign(stored.begin(), stored.end());
  return true;
}

bool CDCFDecoder::ReadPicture(CByteReader& body, IDecodeCG& decoder, DCFContents& out)
{
  const std::span<const uint8_t> picture = body.Bytes();
  if (picture.size() > size_t(std::numeric_limits<int>::max())) return body.Fail("picture", "too large");
  out.picture = common::CRef<ISurface>::Adopt(decoder.Decode(picture.data(), int(picture.size())));
  if (!out.picture) return body.Fail("picture", "not decodable");
  const int width = out.picture->GetWidth(), height = out.picture->GetHeight();
  // Relies on ReadTileFlags having filled the flags already. The picture is dropped on a mismatch,
  // so out does not keep one that its flags do not fit.
  if (width < dcf::kTileSide || height < dcf::kTileSide || TileCount(width, height) != int64_t(out.flags.size())) {
    out.picture.Reset();
    return body.Fail("flag count", "not one per whole tile");
  }
  return true;
}

bool CDCFDecoder::Read(std::span<const uint8_t> bytes, IDecodeCG& decoder, DCFContents& out)
{
  CByteReader file(bytes, "difference picture");
  CByteReader header, flags, picture;
  const bool ok = ReadChunk(file, dcf::kHeaderTag, header) && ReadHeader(header, out.baseName) &&
                  ReadChunk(file, dcf::kFlagsTag, flags) && ReadTileFlags(flags, out.flags) &&
                  ReadChunk(file, dcf::kPictureTag, picture) && ReadPicture(picture, decoder, out);
  // A bad body records its error in its own reader, not in the file's, so all four are asked and
  // the first failing one gives the message.
  for (const CByteReader* r : {&file, &header, &flags, &picture}) {
    if (!r->Ok()) {
      m_error = r->Error();
      break;
    }
  }
  return ok;
}

// Writes into the picture and leaves the base unchanged, since the base may be a cached surface
// that others hold. Unflagged tiles and any edge strip outside whole tiles keep the picture's own
// pixels.
bool CDCFDecoder::Compose(ISurface* base, ISurface* picture, const std::vector<uint8_t>& flags)
{
  if (!base || !picture) return false;
  const int width = picture->GetWidth(), height = picture->GetHeight();
  if (base->GetWidth() != width || base->GetHeight() != height) return false;
  if (width < dcf::kTileSide || height < dcf::kTileSide) return false;
  if (base->HasColor() != picture->HasColor() || base->HasAlpha() != picture->HasAlpha()) return false;
  // Tiles are copied 4 bytes a pixel.
  if (base->GetBitsPerPixel() != 32 || picture->GetBitsPerPixel() != 32) return false;
  const int across = width / dcf::kTileSide;
  if (TileCount(width, height) != int64_t(flags.size())) return false;
  constexpr size_t kRowBytes = dcf::kTileSide * 4;
  for (size_t tile = 0; tile < flags.size(); ++tile) {
    if (flags[tile] == 0) continue;
    // Flags run row by row: with 3 tiles across, tile 4 is column 1, row 1.
    const int x = int(tile % size_t(across)) * dcf::kTileSide;
    const int y0 = int(tile / size_t(across)) * dcf::kTileSide;
    for (int y = y0; y < y0 + dcf::kTileSide; ++y)
      std::memcpy(picture->GetPixelAddress(x, y), base->GetPixelAddress(x, y), kRowBytes);
  }
  return true;
}

ISurface* CDCFDecoder::Decode(IBasePictureSource& source, std::span<const uint8_t> bytes, IDecodeCG& decoder)
{
  DCFContents contents;
  if (!Read(bytes, decoder, contents)) return nullptr;
  // The base is loaded after the file has fully parsed, so a broken file costs no base load.
  auto base = common::CRef<ISurface>::Adopt(source.LoadBase(contents.baseName));
  if (!Compose(base.Get(), contents.picture.Get(), contents.flags)) return nullptr;
  return contents.picture.Detach();
}

}  // namespace cgmanager
