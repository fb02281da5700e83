// Reading a compiled scenario function: a byte-aligned header, then a zlib stream whose
// body is a bit stream (most significant bit of each byte first).
#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"
#include "foundation/fileimage/bit_analyser.h"
#include "foundation/fileimage/byte_reader.h"
#include "scenario/advengine/bit_cursor.h"
#include "scenario/advengine/function_syntax.h"
#include "scenario/advengine/index_list_io.h"
#include "scenario/advengine/sf_format.h"

namespace advengine {

namespace {

// The body of an entry; false for a wrong tag or version, a short entry, a size no zlib
// stream of the stored length can give, or a stream that does not inflate.
bool InflateBody(std::span<const uint8_t> entry, std::unique_ptr<uint8_t[]>& body, size_t& bodySize)
{
  fileimage::CByteReader in(entry, "compiled scenario");
  std::span<const uint8_t> tag;
  std::span<const uint8_t> packed;
  uint32_t version = 0, packedSize = 0, unpackedSize = 0;
  if (!in.Take(4, tag, "tag") || std::memcmp(tag.data(), sf::kTag, 4) != 0) return false;
  if (!in.U32(version, "version") || version != sf::kVersion) return false;
  if (!in.U32(packedSize, "packed size") || !in.U32(unpackedSize, "unpacked size")) return false;
  if (!in.Take(packedSize, packed, "zlib stream")) return false;
  if (unpackedSize > MaxInflatedSize(packedSize) || unpackedSize > uint32_t(INT32_MAX)) return false;
  auto decompressor = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  if (!decompressor) return false;
  // Left unset and filled by the stream: only what the stream does not give is zeroed, so
  // the body is not gone over twice. (One byte at least: the decompressor wants a
  // destination even for no bytes.)
  body.reset(new uint8_t[std::max<size_t>(unpackedSize, 1)]);
  bodySize = unpackedSize;
  int produced = 0;
  if (!decompressor->DecompressCounted(body.get(), int(unpackedSize), packed.data(), int(packed.size()), produced))
    return false;
  // A stream shorter than the stated size leaves zero bytes at the end of the body.
  std::memset(body.get() + produced, 0, unpackedSize - size_t(produced));
  return true;
}

}  // namespace

bool CFunctionSyntax::ReadCompiled(std::span<const uint8_t> entry)
{
  Clear();
  std::unique_ptr<uint8_t[]> body;
  size_t bodySize = 0;
  if (!InflateBody(entry, body, bodySize)) return false;

  fileimage::CFileImageBitAnalyser bodyBits(body.get(), bodySize);
  sf::CBitCursor in = sf::CBitCursor::Rest(bodyBits);
  uint32_t attributes = 0;
  if (!in.Skip(sf::kLeadingFillerBits) || !in.Bits(sf::kAttributeCountBits, attributes)) return false;
  for (uint32_t i = 0; i < attributes; ++i) {
    IndexList key, value;
    if (!in.Skip(1) || !sf::ReadIndexList(in, key) || !sf::ReadIndexList(in, value)) return false;
    // A repeated key keeps its first value.
    SetAttribute(std::move(key), std::move(value), false);
  }
  if (!sf::ReadCharMap(in, m_chars)) return false;

  uint32_t count = 0;
  if (!in.U32(count)) return false;
  // A statement takes at least its filler bit, its type and one empty list.
  constexpr uint64_t kMinStatementBits = 1 + sf::kStatementTypeBits + 32;
  if (count > in.Remaining() / kMinStatementBits) return false;
  m_lines.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // Its filler bit, then its type.
    uint32_t head = 0;
    if (!in.Bits(1 + sf::kStatementTypeBits, head)) return false;
    ILineSyntax* line = NewLineOfType(int(head & ((1u << sf::kStatementTypeBits) - 1)));
    if (!line) return false;
    if (!line->Read(in, m_chars)) {
      DestroyLine(line);
      return false;
    }
    m_lines.push_back(line);
  }
  m_parsed = true;
  return true;
}

}  // namespace advengine
