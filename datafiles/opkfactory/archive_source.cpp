/*
 * Gives bounds-checked random reads over bytes in memory or an open file behind one interface, so
 * a table reader need not know which it has. A range outside the source is refused before anything
 * is copied.
 */
#include "datafiles/opkfactory/archive_source.h"

#include "foundation/filesystem/file.h"
#include "foundation/filesystem/file_functions.h"

#include <cstring>

namespace opkfactory {

bool CMemorySource::ReadAt(uint64_t offset, void* destination, size_t n)
{
  // Subtracting after the offset check avoids the wrap that offset + n could have: with 10 bytes,
  // offset 8 and n 3, 3 > 2 fails.
  if (offset > m_bytes.size() || n > m_bytes.size() - offset) return false;
  if (n != 0) std::memcpy(destination, m_bytes.data() + offset, n);
  return true;
}

namespace {

class CFileSource final : public CArchiveSource {
public:
  uint64_t GetSize() const override { return m_file.GetSize(); }
  bool ReadAt(uint64_t offset, void* destination, size_t n) override
  {
    const uint64_t size = m_file.GetSize();
    if (offset > size || n > size - offset) return false;
    if (n == 0) return true;
    return m_file.Seek(static_cast<uint32_t>(offset)) && m_file.Read(destination, static_cast<uint32_t>(n));
  }

  filesystem::CFile m_file;
};

}  // namespace

std::unique_ptr<CArchiveSource> OpenArchiveFile(const std::string& path)
{
  auto source = std::make_unique<CFileSource>();
  if (!source->m_file.OpenRead(path)) return nullptr;
  return source;
}

bool IsArchiveFilePresent(const std::string& path) { return filesystem::IsFileExist(path); }

}  // namespace opkfactory
