#pragma once
// Reader of difference pictures: a complete picture plus one flag per whole 16 x 16 tile
// saying which tiles come from another picture, the base. Every size, count and the base
// name are checked against the bytes present before anything is allocated for them, and
// all of the file is read before the base is asked for, so a damaged file never loads a
// base. The decoder serves one decode.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "contracts/graphics/cg_codec.h"
#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"
#include "foundation/fileimage/byte_reader.h"

namespace cgmanager {

// Where a difference picture finds its base (the CG manager's own picture lookup).
class IBasePictureSource {
public:
  // The picture with a reference for the caller, or null.
  virtual ISurface* LoadBase(const std::string& name) = 0;

protected:
  ~IBasePictureSource() = default;
};

// What the file says, read before the base is loaded.
struct DCFContents {
  std::string baseName;
  std::vector<uint8_t> flags;
  common::CRef<ISurface> picture;  // the "dcgd" picture
};

class CDCFDecoder {
public:
  // Takes a reference to the decompressor for the decode.
  explicit CDCFDecoder(IDecompressor* inflater);
  ~CDCFDecoder();
  CDCFDecoder(const CDCFDecoder&) = delete;
  CDCFDecoder& operator=(const CDCFDecoder&) = delete;

  // The composed picture with a reference for the caller, or null for any failure.
  ISurface* Decode(IBasePictureSource& source, std::span<const uint8_t> bytes, IDecodeCG& decoder);

  // The three chunks, with the flag count checked against the picture's tiles.
  bool Read(std::span<const uint8_t> bytes, IDecodeCG& decoder, DCFContents& out);
  // Copies the flagged tiles of the base into the picture; false (picture untouched)
  // unless both are 32-bit surfaces of one size (each side at least 16) and one kind and
  // the flags are one per whole tile.
  static bool Compose(ISurface* base, ISurface* picture, const std::vector<uint8_t>& flags);

  // The number of whole tiles of a picture of that size.
  static int64_t TileCount(int width, int height);

  const fileimage::ReadError& Error() const { return m_error; }

private:
  bool ReadHeader(fileimage::CByteReader& body, std::string& baseName);
  bool ReadTileFlags(fileimage::CByteReader& body, std::vector<uint8_t>& flags);
  bool ReadPicture(fileimage::CByteReader& body, IDecodeCG& decoder, DCFContents& out);

  IDecompressor* m_inflater;
  fileimage::ReadError m_error;
};

}  // namespace cgmanager
