#include "foundation/fileimage/analyser.h"

namespace fileimage {

namespace {

CByteReader Over(const void* begin, const void* end)
{
  const auto* first = static_cast<const uint8_t*>(begin);
  const auto* last = static_cast<const uint8_t*>(end);
  if (!first || !last || last < first) return CByteReader();
  return CByteReader(first, static_cast<size_t>(last - first));
}

}  // namespace

CFileImageAnalyser::CFileImageAnalyser(const void* begin, const void* end) : m_in(Over(begin, end)) {}

bool CFileImageAnalyser::Failed(size_t position)
{
  m_error = m_in.Error();
  m_in = CByteReader(m_in.Bytes());
  m_in.Seek(position, "position");
  return false;
}

bool CFileImageAnalyser::Skip(int n)
{
  if (n < 0) return false;
  return m_in.Skip(static_cast<size_t>(n), "skip") || Failed(m_in.Position());
}

bool CFileImageAnalyser::ReadByte(uint8_t& out) { return m_in.U8(out, "byte") || Failed(m_in.Position()); }

bool CFileImageAnalyser::ReadBool(bool& out)
{
  uint8_t byte = 0;
  if (!m_in.U8(byte, "bool")) return Failed(m_in.Position());
  out = byte == 1;
  return true;
}

bool CFileImageAnalyser::ReadUInt(uint32_t& out) { return m_in.U32(out, "uint") || Failed(m_in.Position()); }

bool CFileImageAnalyser::ReadInt(int32_t& out) { return m_in.I32(out, "int") || Failed(m_in.Position()); }

bool CFileImageAnalyser::ReadFloat(float& out) { return m_in.F32(out, "float") || Failed(m_in.Position()); }

bool CFileImageAnalyser::ReadFixedString(std::string& out, int n)
{
  if (n < 0) return false;
  return m_in.FixedString(out, static_cast<size_t>(n), "fixed string") || Failed(m_in.Position());
}

bool CFileImageAnalyser::ReadString(std::string& out)
{
  if (IsEnd()) return false;
  return m_in.CString(out, "string") || Failed(m_in.Size());
}

bool CFileImageAnalyser::ReadBytes(void* destination, int n)
{
  if (n < 0) return false;
  return m_in.Bytes(destination, static_cast<size_t>(n), "bytes") || Failed(m_in.Position());
}

}  // namespace fileimage
