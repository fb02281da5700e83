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
// terminator leaves the cursor at the end. Negative counts are refused. Each read runs
// on a CByteReader over the bytes left, so the bounds rules are that reader's; the last
// failure, with its offset from the first byte and its field, stays readable.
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

  bool Skip(int n);
  bool ReadByte(uint8_t& out);
  bool ReadBool(bool& out);  // true only for the byte 1
  bool ReadInt(int32_t& out);
  bool ReadUInt(uint32_t& out);
  bool ReadFloat(float& out);
  // Exactly n bytes; the text is what stands before the first 0 among them.
  bool ReadFixedString(std::string& out, int n);
  // Bytes up to a 0 byte, which is consumed.
  bool ReadString(std::string& out);
  bool ReadBytes(void* destination, int n);

  const uint8_t* GetCursor() const { return m_cursor; }
  const uint8_t* GetEnd() const { return m_end; }
  size_t GetRemaining() const { return static_cast<size_t>(m_end - m_cursor); }
  bool IsEnd() const { return m_cursor == m_end; }
  const ReadError& GetReadError() const { return m_error; }

private:
  CByteReader Rest() const;
  // Moves past what `in` read when `ok`, else keeps its failure.
  bool Done(const CByteReader& in, bool ok);

  const uint8_t* m_cursor;
  const uint8_t* m_end;
  const uint8_t* m_begin;
  ReadError m_error;
};

}  // namespace fileimage
