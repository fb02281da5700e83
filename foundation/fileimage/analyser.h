#pragma once
// Bounds-checked little-endian reader over bytes the caller owns: the cursor face of
// CByteReader for formats whose reads may fail and be tried again.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/fileimage/byte_reader.h"

namespace fileimage {

// Every read returns false instead of passing the end and then leaves both the cursor
// and its out-parameter alone; the one exception is ReadString, which on a missing
// terminator leaves the cursor at the end. Negative counts are refused. Reads run on
// one CByteReader over the whole range, so the bounds rules are that reader's; after a
// failure it is started again at the same place, and the last failure, with its offset
// from the first byte and its field, stays readable.
class CFileImageAnalyser {
public:
  CFileImageAnalyser(const void* begin, const void* end);
  // Any integer type for the size, so that a literal 0 is not taken for an end pointer;
  // a negative size gives an empty range.
  template <std::integral N>
  CFileImageAnalyser(const void* data, N size)
      : CFileImageAnalyser(data, data && size > 0 ? static_cast<const uint8_t*>(data) + static_cast<size_t>(size)
                                                  : static_cast<const uint8_t*>(data))
  {
  }
  virtual ~CFileImageAnalyser() = default;

  // The fixed-size reads and Skip are inline: a record reader takes one per field.
  bool Skip(int n) { return n >= 0 && (m_in.Skip(static_cast<size_t>(n), "skip") || Failed(m_in.Position())); }
  bool ReadByte(uint8_t& out) { return m_in.U8(out, "byte") || Failed(m_in.Position()); }
  // True only for the byte 1.
  bool ReadBool(bool& out)
  {
    uint8_t byte = 0;
    if (!m_in.U8(byte, "bool")) return Failed(m_in.Position());
    out = byte == 1;
    return true;
  }
  bool ReadInt(int32_t& out) { return m_in.I32(out, "int") || Failed(m_in.Position()); }
  bool ReadUInt(uint32_t& out) { return m_in.U32(out, "uint") || Failed(m_in.Position()); }
  bool ReadFloat(float& out);
  // Exactly n bytes; the text is what stands before the first 0 among them.
  bool ReadFixedString(std::string& out, int n);
  // Bytes up to a 0 byte, which is consumed.
  bool ReadString(std::string& out);
  bool ReadBytes(void* destination, int n);

  const uint8_t* GetCursor() const { return m_in.Bytes().data() + m_in.Position(); }
  const uint8_t* GetEnd() const { return m_in.Bytes().data() + m_in.Size(); }
  size_t GetRemaining() const { return m_in.Remaining(); }
  bool IsEnd() const { return m_in.AtEnd(); }
  const ReadError& GetReadError() const { return m_error; }

private:
  // Keeps the reader's failure and starts it again at `position`; always false.
  bool Failed(size_t position);

  CByteReader m_in;
  ReadError m_error;
};

}  // namespace fileimage
