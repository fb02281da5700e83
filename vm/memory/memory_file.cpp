/*
 * Keeps a file's bytes in one growable buffer and moves a position through it. Reads go through a
 * byte reader over the remaining bytes and advance the position only on success; writes have
 * Ensure enlarge the buffer before they copy. The disk is touched only by the calls that load or
 * store a whole file.
 */
#include "vm/memory/memory_file.h"

#include <cstring>
#include <vector>

#include "foundation/filesystem/file_functions.h"

namespace korv43vm {

bool CMemoryFile::Read(std::string_view path)
{
  // A temporary vector takes the bytes, so a failed disk read leaves the buffer as it was.
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return false;
  if (!m_buffer.Resize(bytes.size())) return false;
  if (!bytes.empty()) std::memcpy(m_buffer.Data(), bytes.data(), bytes.size());
  return true;
}

bool CMemoryFile::Write(std::string_view path) const
{
  if (m_buffer.Size() > static_cast<size_t>(INT32_MAX)) return false;
  return filesystem::WriteWholeFile(path, m_buffer.Data(), static_cast<int>(m_buffer.Size()));
}

bool CReadFile::Load(std::string_view path)
{
  m_position = 0;
  return CMemoryFile::Read(path);
}

void CReadFile::SetData(const void* bytes, size_t n)
{
  m_position = 0;
  if (n == 0 || !bytes || !m_buffer.Resize(n)) {
    // After a failed Resize the old bytes would otherwise pass for the new data.
    m_buffer.Clear();
    return;
  }
  std::memcpy(m_buffer.Data(), bytes, n);
}

fileimage::CByteReader CReadFile::Rest() const
{
  return fileimage::CByteReader(m_buffer.Data() ? m_buffer.Data() + m_position : nullptr, Remaining(), {}, m_position);
}

bool CReadFile::Read(void* buffer, size_t n)
{
  if (n == 0) return true;
  fileimage::CByteReader in = Rest();
  if (!in.Bytes(buffer, n, "bytes")) return false;
  m_position += n;
  return true;
}

bool CReadFile::ReadInt(int32_t* v) { return Read(v, 4); }

bool CReadFile::ReadString(std::string* text)
{
  fileimage::CByteReader in = Rest();
  if (!in.CString(*text, "string")) return false;
  m_position += in.Position();
  return true;
}

bool CReadFile::Seek(size_t position)
{
  // The end itself is refused: 10 bytes allow positions 0 to 9, an empty file none.
  if (position >= m_buffer.Size()) return false;
  m_position = position;
  return true;
}

bool CWriteFile::Ensure(size_t end, size_t slack)
{
  if (m_buffer.Size() >= end) return true;
  // The first 4-byte write makes the size 0x40004, and later writes up to there only copy. Size()
  // thus runs ahead of the data, and m_position is the length written.
  return m_buffer.Resize(m_buffer.Size() + (end - m_buffer.Size()) + slack);
}

bool CWriteFile::WriteBytes(const void* bytes, size_t n)
{
  if (n == 0) return true;
  if (!Ensure(m_position + n, 0x40000)) return false;
  std::memcpy(m_buffer.Data() + m_position, bytes, n);
  m_position += n;
  return true;
}

bool CWriteFile::WriteInt(int32_t v)
{
  if (!Ensure(m_position + 4, 0x40000)) return false;
  std::memcpy(m_buffer.Data() + m_position, &v, 4);
  m_position += 4;
  return true;
}

bool CWriteFile::WriteHeader64(size_t offset, const void* bytes)
{
  // Save stops at Position(), so these bytes reach the disk only as far as ordinary writes have
  // passed them.
  if (!Ensure(offset + 64, 0x40000)) return false;
  std::memcpy(m_buffer.Data() + offset, bytes, 64);
  return true;
}

bool CWriteFile::Save(std::string_view path) const
{
  if (m_position > static_cast<size_t>(INT32_MAX)) return false;
  return filesystem::WriteWholeFile(path, m_buffer.Data(), static_cast<int>(m_position));
}

}  // namespace korv43vm
