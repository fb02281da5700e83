#pragma once
// Bounds-checked little-endian reader over bytes the caller owns: the cursor face of
// CByteReader for formats whose reads may fail and be tried again.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/fileimage/byte_reader.h"

namespace fileimage {

// Bytes still arriving while they are read (inflated on another thread, say): the
// analyser given one reads the bytes there so far and, only when a read runs past them,
// asks for more and tries the read again.
class IArrivingBytes {
public:
  // Waits until more than `ready` bytes are there or no more will come, and gives the
  // count there then. Called by the reading thread only.
  virtual size_t WaitBeyond(size_t ready) = 0;

protected:
  ~IArrivingBytes() = default;
};

// Every read returns false instead of passing the end and then leaves both the cursor
// and its out-parameter alone; the one exception is ReadString, which on a missing
// terminator leaves the cursor at the end. Negative counts are refused. Reads run on
// one CByteReader over the whole range, so the bounds rules are that reader's; after a
// failure it is started again at the same place, and the last failure, with its offset
// from the first byte and its field, stays readable. Over arriving bytes, a read fails only
// once no more bytes will come; the range the cursor and the size getters describe is
// then the part there so far.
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
  // The first `ready` bytes of `data` are there; the rest arrive through `arriving`, in
  // place after them.
  CFileImageAnalyser(const uint8_t* data, size_t ready, IArrivingBytes* arriving);
  virtual ~CFileImageAnalyser() = default;

  // The fixed-size reads and Skip are inline: a record reader takes one per field. Their
  // failures go on out of line, where arriving bytes are waited for.
  bool Skip(int n) { return n >= 0 && (m_in.Skip(static_cast<size_t>(n), "skip") || SkipLate(n)); }
  bool ReadByte(uint8_t& out) { return m_in.U8(out, "byte") || ByteLate(out, "byte"); }
  // True only for the byte 1.
  bool ReadBool(bool& out)
  {
    uint8_t byte = 0;
    if (!m_in.U8(byte, "bool") && !ByteLate(byte, "bool")) return false;
    out = byte == 1;
    return true;
  }
  bool ReadInt(int32_t& out) { return m_in.I32(out, "int") || IntLate(out); }
  bool ReadUInt(uint32_t& out) { return m_in.U32(out, "uint") || UIntLate(out); }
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
  // A read of the reader that failed: when more bytes may arrive it is tried again over
  // them, and a read that still fails is kept by Failed.
  template <class Once>
  bool Late(const Once& once);
  // Tries a failed read again each time more bytes arrive; false once no more will come
  // (the failure not yet kept).
  template <class Once>
  bool Retried(const Once& once);
  // One read: the reader's, then Late when it fails.
  template <class Once>
  bool Read(const Once& once);
  bool SkipLate(int n);
  bool ByteLate(uint8_t& out, const char* field);
  bool IntLate(int32_t& out);
  bool UIntLate(uint32_t& out);
  // Waits for more arriving bytes and, when some came, starts the reader again over them
  // at `position`.
  bool Arrived(size_t position);
  // Keeps the reader's failure and starts it again at `position`; always false.
  bool Failed(size_t position);

  CByteReader m_in;
  IArrivingBytes* m_arriving = nullptr;
  ReadError m_error;
};

}  // namespace fileimage
