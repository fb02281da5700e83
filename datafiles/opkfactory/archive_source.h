#pragma once
// Random-access byte sources an archive table is read from: a file on disk, or bytes
// in memory (fuzzing, tests). Reads past the end fail; nothing is read partially.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace opkfactory {

class CArchiveSource {
public:
  virtual ~CArchiveSource() = default;
  virtual uint64_t GetSize() const = 0;
  // False (destination undefined) unless all n bytes at offset were read.
  virtual bool ReadAt(uint64_t offset, void* destination, size_t n) = 0;
};

class CMemorySource final : public CArchiveSource {
public:
  explicit CMemorySource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  uint64_t GetSize() const override { return m_bytes.size(); }
  bool ReadAt(uint64_t offset, void* destination, size_t n) override;

private:
  std::span<const uint8_t> m_bytes;
};

// Opens a game file for reading by its system path; null when it cannot be opened.
// The file is closed with the source.
std::unique_ptr<CArchiveSource> OpenArchiveFile(const std::string& path);

// True when the path names an existing file that is not a folder.
bool IsArchiveFilePresent(const std::string& path);

}  // namespace opkfactory
