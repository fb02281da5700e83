/*
 * Reads move m_pos only after their bounds check passes, and a failure is recorded with its offset
 * and field. The first failure stays: later ones do not overwrite it, and a failed reader is used
 * again only by assigning a new one over it.
 */
#include "foundation/fileimage/byte_reader.h"

#include <cstring>

namespace fileimage {

// Gives, for example, "pack: offset 12, name: truncated (4 bytes needed, 2 left)"; an empty source
// or field drops out with its punctuation.
std::string ReadError::Describe() const
{
  std::string text = source.empty() ? std::string() : source + ": ";
  text += "offset " + std::to_string(offset);
  if (!field.empty()) text += ", " + field;
  text += ": " + what;
  return text;
}

CByteReader::CByteReader(std::span<const uint8_t> bytes, std::string_view source, size_t base_offset)
    : m_bytes(bytes), m_base(base_offset), m_source(source)
{
}

CByteReader::CByteReader(const void* data, size_t size, std::string_view source, size_t base_offset)
    : CByteReader(data ? std::span<const uint8_t>(static_cast<const uint8_t*>(data), size) : std::span<const uint8_t>(),
                  source, base_offset)
{
}

bool CByteReader::Fail(std::string_view field, std::string_view what)
{
  if (m_failed) return false;
  m_failed = true;
  m_error.source = m_source;
  m_error.offset = Offset();
  m_error.field = field;
  m_error.what = what;
  return false;
}

bool CByteReader::Short(size_t n, std::string_view field)
{
  if (m_failed) return false;
  return Fail(field, "truncated (" + std::to_string(n) + " bytes needed, " + std::to_string(Remaining()) + " left)");
}


bool CByteReader::Bytes(void* destination, size_t n, std::string_view field)
{
  if (!Need(n, field)) return false;
  // For n of 0 a pointer may be null, which memcpy does not allow.
  if (n) std::memcpy(destination, m_bytes.data() + m_pos, n);
  m_pos += n;
  return true;
}

bool CByteReader::Seek(size_t position, std::string_view field)
{
  if (m_failed) return false;
  // A position equal to the size is valid and puts the reader at its end.
  if (position > m_bytes.size()) return Fail(field, "position " + std::to_string(position) + " past the end");
  m_pos = position;
  return true;
}

bool CByteReader::Sub(size_t n, CByteReader& out, std::string_view field)
{
  if (!Need(n, field)) return false;
  // The part takes Offset() as its base, so its errors count from where this reader's do. It keeps
  // its own failed state: a failure in it does not mark this reader.
  out = CByteReader(m_bytes.subspan(m_pos, n), m_source, Offset());
  m_pos += n;
  return true;
}

bool CByteReader::CString(std::string& out, std::string_view field)
{
  if (m_failed) return false;
  // memchr is not called on an empty rest, where the data pointer may be null.
  const void* zero = Remaining() ? std::memchr(m_bytes.data() + m_pos, 0, Remaining()) : nullptr;
  if (!zero) return Fail(field, "text without a terminating 0");
  const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - (m_bytes.data() + m_pos));
  out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
  m_pos += length + 1;
  return true;
}

bool CByteReader::FixedString(std::string& out, size_t n, std::string_view field)
{
  if (!Need(n, field)) return false;
  const uint8_t* start = m_bytes.data() + m_pos;
  const void* zero = n ? std::memchr(start, 0, n) : nullptr;
  // A missing 0 is no failure here, unlike in CString: the text is then all n bytes.
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : n;
  out.assign(reinterpret_cast<const char*>(start), length);
  m_pos += n;
  return true;
}

// Records the failure without comparing anything itself, so the caller must have found the count
// too large.
bool CByteReader::CountTooLarge(uint64_t count, std::string_view field)
{
  if (m_failed) return false;
  return Fail(field,
              "count " + std::to_string(count) + " does not fit in the " + std::to_string(Remaining()) + " bytes left");
}

}  // namespace fileimage
