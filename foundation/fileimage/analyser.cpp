/*
 * Runs reads on a CByteReader and takes a slower way only when one fails. With an arriving source,
 * the read is repeated from the same position each time more bytes come. Once no more will, the
 * reader's error is copied out and the reader rebuilt, because one that has failed refuses even
 * Seek.
 */
#include "foundation/fileimage/analyser.h"

namespace fileimage {

namespace {

CByteReader Over(const void* begin, const void* end)
{
  const auto* first = static_cast<const uint8_t*>(begin);
  const auto* last = static_cast<const uint8_t*>(end);
  // Refused here, a reversed pair cannot wrap round to a huge size.
  if (!first || !last || last < first) return CByteReader();
  return CByteReader(first, static_cast<size_t>(last - first));
}

}  // namespace

CFileImageAnalyser::CFileImageAnalyser(const void* begin, const void* end) : m_in(Over(begin, end)) {}

CFileImageAnalyser::CFileImageAnalyser(const uint8_t* data, size_t ready, IArrivingBytes* arriving)
    : m_in(data, data ? ready : 0), m_arriving(data ? arriving : nullptr)
{
}

template <class Once>
bool CFileImageAnalyser::Retried(const Once& once)
{
  if (m_arriving)
    for (const size_t position = m_in.Position(); Arrived(position);)
      if (once()) return true;
  return false;
}

template <class Once>
bool CFileImageAnalyser::Late(const Once& once)
{
  return Retried(once) || Failed(m_in.Position());
}

template <class Once>
bool CFileImageAnalyser::Read(const Once& once)
{
  return once() || Late(once);
}

bool CFileImageAnalyser::SkipLate(int n)
{
  return Late([&] { return m_in.Skip(static_cast<size_t>(n), "skip"); });
}

bool CFileImageAnalyser::ByteLate(uint8_t& out, const char* field)
{
  return Late([&] { return m_in.U8(out, field); });
}

bool CFileImageAnalyser::IntLate(int32_t& out)
{
  return Late([&] { return m_in.I32(out, "int"); });
}

bool CFileImageAnalyser::UIntLate(uint32_t& out)
{
  return Late([&] { return m_in.U32(out, "uint"); });
}

bool CFileImageAnalyser::Arrived(size_t position)
{
  const size_t had = m_in.Size();
  const size_t ready = m_arriving->WaitBeyond(had);
  if (ready <= had) return false;
  // The bytes stay in place, so a new reader over the same start takes the larger count and drops
  // the failure; Seek works only after that.
  m_in = CByteReader(m_in.Bytes().data(), ready);
  m_in.Seek(position, "position");
  return true;
}

bool CFileImageAnalyser::Failed(size_t position)
{
  // Copied before the next line replaces the reader and its error with it.
  m_error = m_in.Error();
  m_in = CByteReader(m_in.Bytes());
  m_in.Seek(position, "position");
  return false;
}

bool CFileImageAnalyser::ReadFloat(float& out)
{
  return Read([&] { return m_in.F32(out, "float"); });
}

bool CFileImageAnalyser::ReadFixedString(std::string& out, int n)
{
  if (n < 0) return false;
  return Read([&] { return m_in.FixedString(out, static_cast<size_t>(n), "fixed string"); });
}

bool CFileImageAnalyser::ReadString(std::string& out)
{
  // At the end with nothing more coming, this returns before any read, so the kept error stays as
  // it was.
  if (IsEnd() && !(m_arriving && Arrived(m_in.Position()))) return false;
  const auto once = [&] { return m_in.CString(out, "string"); };
  // The size is taken after the retries, so the cursor lands past everything that arrived.
  return once() || Retried(once) || Failed(m_in.Size());
}

bool CFileImageAnalyser::ReadBytes(void* destination, int n)
{
  if (n < 0) return false;
  return Read([&] { return m_in.Bytes(destination, static_cast<size_t>(n), "bytes"); });
}

}  // namespace fileimage
