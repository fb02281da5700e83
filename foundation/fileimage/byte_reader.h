#pragma once
// The one bounds-checked reader for bytes that come from outside (files, archives,
// save data, network). Every file format reads through it.
//
// Reads are little-endian unless the name says BE. The first failure sticks: it is kept
// with the absolute offset at which it happened and the name of the field being read,
// and every later read fails without touching its out-parameter. Sizes are compared as
// `n <= Remaining()`, never as `pos + n <= size`. A sub-view is a reader over the next n
// bytes that reports offsets in the parent's terms, so archive entries and chunks reach
// their decoders already bounded.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace fileimage {

struct ReadError {
  std::string source;  // file or chunk the bytes came from; may be empty
  size_t offset = 0;   // absolute offset of the failed read
  std::string field;   // what was being read
  std::string what;    // why it failed ("truncated", or the format's own reason)

  // "<source>: offset <n>, <field>: <what>"
  std::string Describe() const;
};

namespace byte_order {
template <typename T>
T LoadLE(const uint8_t* p)
{
  if constexpr (std::endian::native == std::endian::little) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
  }
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
  return value;
}
template <typename T>
T LoadBE(const uint8_t* p)
{
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value << 8 | p[i]);
  return value;
}
}  // namespace byte_order

class CByteReader {
public:
  CByteReader() = default;
  explicit CByteReader(std::span<const uint8_t> bytes, std::string_view source = {}, size_t base_offset = 0);
  CByteReader(const void* data, size_t size, std::string_view source = {}, size_t base_offset = 0);

  bool Ok() const { return !m_failed; }
  const ReadError& Error() const { return m_error; }

  size_t Offset() const { return m_base + m_pos; }  // absolute, in the outermost reader's terms
  size_t Position() const { return m_pos; }         // relative to this view
  size_t Size() const { return m_bytes.size(); }
  size_t Remaining() const { return m_bytes.size() - m_pos; }
  bool AtEnd() const { return m_pos == m_bytes.size(); }
  std::span<const uint8_t> Rest() const { return m_bytes.subspan(m_pos); }
  std::span<const uint8_t> Bytes() const { return m_bytes; }

  // Fixed-size reads, always inline: a reader of many small records takes one per field, and
  // a compiler left to itself keeps a called copy in a large reading function.
#define BRENVIK_READ(NAME, TYPE, LOAD)                                \
  [[gnu::always_inline]] bool NAME(TYPE& out, std::string_view field) \
  {                                                                   \
    if (!Need(sizeof(TYPE), field)) return false;                     \
    out = static_cast<TYPE>(byte_order::LOAD(m_bytes.data() + m_pos)); \
    m_pos += sizeof(TYPE);                                            \
    return true;                                                      \
  }
  BRENVIK_READ(U8, uint8_t, LoadLE<uint8_t>)
  BRENVIK_READ(U16, uint16_t, LoadLE<uint16_t>)
  BRENVIK_READ(U32, uint32_t, LoadLE<uint32_t>)
  BRENVIK_READ(U64, uint64_t, LoadLE<uint64_t>)
  BRENVIK_READ(I8, int8_t, LoadLE<uint8_t>)
  BRENVIK_READ(I16, int16_t, LoadLE<uint16_t>)
  BRENVIK_READ(I32, int32_t, LoadLE<uint32_t>)
  BRENVIK_READ(U16BE, uint16_t, LoadBE<uint16_t>)
  BRENVIK_READ(U32BE, uint32_t, LoadBE<uint32_t>)
#undef BRENVIK_READ
  [[gnu::always_inline]] bool F32(float& out, std::string_view field)
  {
    uint32_t bits;
    if (!U32(bits, field)) return false;
    out = std::bit_cast<float>(bits);
    return true;
  }

  // Copies exactly n bytes.
  bool Bytes(void* destination, size_t n, std::string_view field);
  // The next n bytes without copying; the span lives as long as the underlying bytes.
  [[gnu::always_inline]] bool Take(size_t n, std::span<const uint8_t>& out, std::string_view field)
  {
    if (!Need(n, field)) return false;
    out = m_bytes.subspan(m_pos, n);
    m_pos += n;
    return true;
  }
  [[gnu::always_inline]] bool Skip(size_t n, std::string_view field)
  {
    if (!Need(n, field)) return false;
    m_pos += n;
    return true;
  }
  // Moves to a position of this view (0..Size()).
  bool Seek(size_t position, std::string_view field);
  // A reader over the next n bytes, which this reader then skips.
  bool Sub(size_t n, CByteReader& out, std::string_view field);
  // Bytes up to a 0 byte, which is consumed.
  bool CString(std::string& out, std::string_view field);
  // Exactly n bytes; the text is what stands before the first 0 among them.
  bool FixedString(std::string& out, size_t n, std::string_view field);
  // True when `count` records of at least `record_size` bytes can still follow:
  // the check to make before allocating for a stored count.
  // Inline while the records fit, without a division; the message is made out of line.
  bool CheckCount(uint64_t count, size_t record_size, std::string_view field)
  {
    uint64_t bytes;
    const bool fits = record_size == 0 || (!__builtin_mul_overflow(count, record_size, &bytes) && bytes <= Remaining());
    if (!m_failed && fits) return true;
    return CountTooLarge(count, field);
  }

  // Records a format-level failure at the current offset; always returns false.
  bool Fail(std::string_view field, std::string_view what);

private:
  // Taken inline on every read; only a short read leaves it.
  [[gnu::always_inline]] bool Need(size_t n, std::string_view field)
  {
    if (!m_failed && n <= Remaining()) return true;
    return Short(n, field);
  }
  bool Short(size_t n, std::string_view field);
  bool CountTooLarge(uint64_t count, std::string_view field);

  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
  size_t m_base = 0;
  std::string m_source;
  bool m_failed = false;
  ReadError m_error;
};

}  // namespace fileimage
