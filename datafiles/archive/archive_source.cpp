/*
 * Serves byte ranges of an archive from memory or from a file. OpenArchiveFile converts the path,
 * measures the file and passes the handle to a CFileSource, which closes it when destroyed. Reads
 * past the end fail whole.
 */
#include "datafiles/archive/archive_source.h"

#include "foundation/common/sjis.h"

#include <cstdio>
#include <cstring>

namespace opkfactory {

bool CMemorySource::ReadAt(uint64_t offset, void* destination, size_t n)
{
  // Subtracting after the first test cannot wrap as offset + n could: of 10 bytes, offset 8 with n
  // 3 fails, since 3 > 2.
  if (offset > m_bytes.size() || n > m_bytes.size() - offset) return false;
  if (n != 0) std::memcpy(destination, m_bytes.data() + offset, n);
  return true;
}

namespace {

// Until the platform file layer is in place: system paths become host paths here.
std::string ToHostPath(const std::string& path)
{
  std::string host = common::ToUtf8(path);
  // Done after conversion, because a Shift-JIS character's second byte may equal the backslash.
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

class CFileSource final : public CArchiveSource {
public:
  CFileSource(std::FILE* file, uint64_t size) : m_file(file), m_size(size) {}
  ~CFileSource() override { std::fclose(m_file); }
  uint64_t GetSize() const override { return m_size; }
  bool ReadAt(uint64_t offset, void* destination, size_t n) override
  {
    if (offset > m_size || n > m_size - offset) return false;
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(destination, 1, n, m_file) == n;
  }

private:
  std::FILE* m_file;
  uint64_t m_size;
};

}  // namespace

std::unique_ptr<CArchiveSource> OpenArchiveFile(const std::string& path)
{
  std::FILE* file = std::fopen(ToHostPath(path).c_str(), "rb");
  if (!file) return nullptr;
  // A folder opens too, but its first read fails.
  std::fgetc(file);
  long size = -1;
  // An empty file sets only end-of-file, not the error flag, so it opens with size 0.
  if (!std::ferror(file) && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0) {
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<CFileSource>(file, static_cast<uint64_t>(size));
}

bool IsArchiveFilePresent(const std::string& path)
{
  return OpenArchiveFile(path) != nullptr;
}

}  // namespace opkfactory
