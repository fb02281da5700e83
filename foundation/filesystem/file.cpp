/*
 * Wraps a platform file and keeps a 32-bit position and size beside it, against which reads and
 * seeks are checked before the platform is called. The open functions set both numbers, and Read,
 * Write and Seek move the position only after the platform call succeeded. The integer and string
 * helpers are built on Read and Write, so they share that accounting.
 */
#include "foundation/filesystem/file.h"

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"

namespace filesystem {

CFile::~CFile() { Close(); }

bool CFile::OpenRead(std::string_view path)
{
  // An object can be reused: a file still open is closed first, and a failed close stops the new
  // open.
  if (!Close()) return false;
  if (!m_file.Open(path, platform::fs::File::Mode::Read)) return false;
  int64_t size = m_file.Size();
  // The largest size accepted is 0xFFFFFFFE, because 0xFFFFFFFF is what OpenWrite stores to mean
  // no limit.
  if (size < 0 || size > static_cast<int64_t>(UINT32_MAX) - 1) {
    m_file.Close();
    return false;
  }
  m_size = static_cast<uint32_t>(size);
  m_position = 0;
  return true;
}

bool CFile::OpenWrite(std::string_view path)
{
  if (!Close()) return false;
  std::string parent = common::GetParentFolder(path);
  if (!parent.empty()) CreateFolderTree(parent);
  if (!m_file.Open(path, platform::fs::File::Mode::Write)) return false;
  m_position = 0;
  m_size = UINT32_MAX;
  return true;
}

bool CFile::Close() { return m_file.Close(); }

bool CFile::Read(void* buffer, uint32_t n)
{
  // Subtracting avoids the 32-bit wrap that m_position + n could have, and the test before it
  // keeps the subtraction from going below zero. At position 8 of 10, n = 3 is refused because 3 >
  // 2.
  if (!m_file.IsOpen() || m_position > m_size || n > m_size - m_position) return false;
  if (n == 0) return true;
  if (!m_file.Read(buffer, n)) {
    m_file.Seek(m_position);  // keep the recorded position true after a short read
    return false;
  }
  m_position += n;
  return true;
}

bool CFile::ReadInt(int32_t& value)
{
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  // The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more would not
  // fit a signed int. FE FF FF FF gives -2.
  value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool CFile::ReadString(std::string& out)
{
  std::string text;
  for (;;) {
    char c;
    if (!Read(&c, 1)) return false;
    if (c == 0) break;
    text.push_back(c);
  }
  out = std::move(text);
  return true;
}

bool CFile::ReadFixedString(std::string& out, uint32_t n)
{
  std::string text;
  bool ended = false;
  // The loop runs on after the first 0, so the next field starts exactly n bytes later: with n =
  // 4, the bytes 'A' 'B' 0 'C' give "AB" and move the position by 4.
  for (uint32_t i = 0; i < n; ++i) {
    char c;
    if (!Read(&c, 1)) return false;
    if (c == 0) ended = true;
    if (!ended) text.push_back(c);
  }
  out = std::move(text);
  return true;
}

bool CFile::Seek(uint32_t position)
{
  // The end itself is refused: in a 10-byte file the last valid position is 9, and an empty file
  // has none.
  if (!m_file.IsOpen() || position >= m_size) return false;
  if (!m_file.Seek(position)) return false;
  m_position = position;
  return true;
}

bool CFile::Write(const void* buffer, uint32_t n)
{
  if (!m_file.IsOpen()) return false;
  if (n == 0) return true;
  if (!m_file.Write(buffer, n)) return false;
  m_position += n;
  return true;
}

bool CFile::WriteInt(int32_t value)
{
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return Write(b, 4);
}

bool CFile::WriteString(std::string_view text, bool addTerminator)
{
  // Text and terminator are separate writes, so a failure on the terminator leaves the text
  // already written.
  if (!text.empty() && !Write(text.data(), static_cast<uint32_t>(text.size()))) return false;
  if (addTerminator) {
    char zero = 0;
    if (!Write(&zero, 1)) return false;
  }
  return true;
}

}  // namespace filesystem
