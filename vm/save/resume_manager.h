#pragma once
// CResumeManager: where resume snapshot images live. Names that begin with "<memory>" are
// kept as uncompressed images in this object (they last as long as the machine that owns
// it); every other name is a file in the given folder, normally in the compressed
// "GD" container.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vm/memory/fast_memory.h"

namespace korv43vm {

struct CResumePage;

class CMemoryFileCompress;

class CResumeManager {
public:
  static constexpr std::string_view kMemoryPrefix = "<memory>";

  CResumeManager();
  ~CResumeManager();
  CResumeManager(const CResumeManager&) = delete;
  CResumeManager& operator=(const CResumeManager&) = delete;

  static bool IsMemoryName(std::string_view name) { return name.substr(0, kMemoryPrefix.size()) == kMemoryPrefix; }
  // The folder with one separator, then the name; false for an empty name or one that
  // would leave the folder (absolute, or climbing out with "..").
  static bool FilePath(std::string_view folder, std::string_view name, std::string& path);

  bool Save(std::string_view folder, std::string_view name, const std::vector<uint8_t>& image, bool compress);
  // A memory slot gives its image (possibly empty); a compressed file must hold a
  // non-empty image.
  bool Load(std::string_view folder, std::string_view name, std::vector<uint8_t>& image, bool compressed);
  // The same image of a compressed file or a memory slot without a copy of its own: a
  // slot's bytes, or a file's image inflated into buffers this object keeps between
  // loads. The view lasts until the next load or until the slot changes.
  bool LoadView(std::string_view folder, std::string_view name, std::span<const uint8_t>& image);
  // The first bytes (at most `limit`) of the image stored under the name, for readers
  // of its header: a file's stream is inflated no further.
  bool LoadPrefix(std::string_view folder, std::string_view name, size_t limit, std::vector<uint8_t>& prefix);
  bool Exists(std::string_view folder, std::string_view name) const;
  // True also when there was nothing to delete.
  bool Delete(std::string_view folder, std::string_view name);
  bool Copy(std::string_view folder, std::string_view destination, std::string_view source);

  // Kept between snapshot saves so that a save does not allocate a full-size image again.
  std::vector<uint8_t>& SaveImageBuffer() { return m_saveImage; }
  // Kept between loads for the same reason: the pages read before they are installed.
  std::vector<CResumePage>& LoadPageBuffer() { return m_loadPages; }

private:
  std::map<std::string, std::vector<uint8_t>, std::less<>> m_slots;
  std::unique_ptr<CMemoryFileCompress> m_compress;
  std::vector<uint8_t> m_saveImage;
  std::vector<CResumePage> m_loadPages;
  memory::CFastMemory m_loadFile;
  memory::CFastMemory m_loadImage;
};

}  // namespace korv43vm
