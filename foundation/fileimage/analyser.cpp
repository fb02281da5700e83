#include "foundation/fileimage/analyser.h"

namespace fileimage {

CFileImageAnalyser::CFileImageAnalyser(const void* begin, const void* end)
    : m_cursor(static_cast<const uint8_t*>(begin)), m_end(static_cast<const uint8_t*>(end))
{
  if (!m_cursor || !m_end || m_end < m_cursor) m_cursor = m_end = nullptr;
  m_begin = m_cursor;
}

CByteReader CFileImageAnalyser::Rest() const
{
  return CByteReader(m_cursor, GetRemaining(), {}, static_cast<size_t>(m_cursor - m_begin));
}

bool CFileImageAnalyser::Done(const CByteReader& in, bool ok)
{
  if (ok)
    m_cursor += in.Position();
  else
    m_error = in.Error();
  return ok;
}

bool CFileImageAnalyser::Skip(int n)
{
  if (n < 0) return false;
  CByteReader in = Rest();
  return Done(in, in.Skip(static_cast<size_t>(n), "skip"));
}

bool CFileImageAnalyser::ReadByte(uint8_t& out)
{
  CByteReader in = Rest();
  return Done(in, in.U8(out, "byte"));
}

bool CFileImageAnalyser::ReadBool(bool& out)
{
  CByteReader in = Rest();
  uint8_t byte = 0;
  if (!Done(in, in.U8(byte, "bool"))) return false;
  out = byte == 1;
  return true;
}

bool CFileImageAnalyser::ReadUInt(uint32_t& out)
{
  CByteReader in = Rest();
  return Done(in, in.U32(out, "uint"));
}

bool CFileImageAnalyser::ReadInt(int32_t& out)
{
  CByteReader in = Rest();
  return Done(in, in.I32(out, "int"));
}

bool CFileImageAnalyser::ReadFloat(float& out)
{
  CByteReader in = Rest();
  return Done(in, in.F32(out, "float"));
}

bool CFileImageAnalyser::ReadFixedString(std::string& out, int n)
{
  if (n < 0) return false;
  CByteReader in = Rest();
  return Done(in, in.FixedString(out, static_cast<size_t>(n), "fixed string"));
}

bool CFileImageAnalyser::ReadString(std::string& out)
{
  if (IsEnd()) return false;
  CByteReader in = Rest();
  if (Done(in, in.CString(out, "string"))) return true;
  m_cursor = m_end;
  return false;
}

bool CFileImageAnalyser::ReadBytes(void* destination, int n)
{
  if (n < 0) return false;
  CByteReader in = Rest();
  return Done(in, in.Bytes(destination, static_cast<size_t>(n), "bytes"));
}

}  // namespace fileimage
