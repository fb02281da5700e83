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
