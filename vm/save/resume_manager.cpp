/*
 * Stores, finds, copies and removes snapshot images by name, choosing in each call between a map
 * of in-memory slots and files under a folder. File names pass through FilePath before the disk is
 * touched, and a rejected name makes the call fail. Compressed loads go through LoadView, whose
 * buffers belong to the manager, while Load copies the result out for callers that need their own
 * bytes.
 */
#include "vm/save/resume_manager.h"

#include <algorithm>

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"
#include "vm/machine/machine.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/resume_format.h"

namespace korv43vm {

CResumeManager& CHelvoVM::ResumeStore()
{
  if (!m_resumeStore) m_resumeStore = std::make_shared<CResumeManager>();
  return *m_resumeStore;
}

CResumeManager::CResumeManager() : m_compress(std::make_unique<CMemoryFileCompress>())
{
  // A failed Init leaves the pointer null. Compressed file calls test for that and return false,
  // while memory slots and uncompressed files keep working.
  if (!m_compress->Init()) m_compress.reset();
}

// Defined here because the header only forward-declares CMemoryFileCompress and CResumePage, and
// destroying the members needs both types complete.
CResumeManager::~CResumeManager() = default;

bool CResumeManager::FilePath(std::string_view folder, std::string_view name, std::string& path)
{
  // The name comes from the program: it may not climb out of the folder.
  if (name.empty()) return false;
  return filesystem::MakePathInside(common::AddPathSeparator(folder), name, path);
}

bool CResumeManager::Save(std::string_view folder, std::string_view name, const std::vector<uint8_t>& image,
                          bool compress)
{
  if (IsMemoryName(name)) {
    auto it = m_slots.find(name);
    // The map compares string_view keys directly, so a key string is built only for a new slot.
    // Saving over an existing slot changes its bytes, which ends any view LoadView gave of it.
    if (it == m_slots.end()) it = m_slots.emplace(std::string(name), std::vector<uint8_t>()).first;
    it->second = image;
    return true;
  }
  std::string path;
  if (!FilePath(folder, name, path)) return false;
  if (!compress) return filesystem::WriteWholeFile(path, image);
  if (!m_compress) return false;
  return m_compress->WriteCompressed(path, image.data(), image.size());
}

bool CResumeManager::Load(std::string_view folder, std::string_view name, std::vector<uint8_t>& image, bool compressed)
{
  // The flag matters only for files: a memory name takes the LoadView path either way.
  if (!compressed && !IsMemoryName(name)) {
    std::string path;
    return FilePath(folder, name, path) && filesystem::ReadWholeFile(path, image);
  }
  std::span<const uint8_t> view;
  if (!LoadView(folder, name, view)) return false;
  image.assign(view.begin(), view.end());
  return true;
}

bool CResumeManager::LoadView(std::string_view folder, std::string_view name, std::span<const uint8_t>& image)
{
  if (IsMemoryName(name)) {
    auto it = m_slots.find(name);
    if (it == m_slots.end()) return false;
    image = it->second;
    return true;
  }
  std::string path;
  if (!FilePath(folder, name, path) || !m_compress) return false;
  if (!m_compress->ReadCompressed(path, m_loadFile, m_loadImage) || m_loadImage.Size() == 0) return false;
  image = std::span<const uint8_t>(m_loadImage.Data(), m_loadImage.Size());
  return true;
}

bool CResumeManager::LoadPrefix(std::string_view folder, std::string_view name, size_t limit,
                                std::vector<uint8_t>& prefix)
{
  if (IsMemoryName(name)) {
    auto it = m_slots.find(name);
    if (it == m_slots.end()) return false;
    // The limit is clamped to the slot's size: 1000 stored bytes with a limit of 4096 give 1000.
    // ReadHeaderComments relies on a result shorter than the limit meaning that the whole image
    // was returned.
    prefix.assign(it->second.begin(), it->second.begin() + std::ptrdiff_t(std::min(limit, it->second.size())));
    return true;
  }
  std::string path;
  if (!FilePath(folder, name, path) || !m_compress) return false;
  return m_compress->ReadCompressedPrefix(path, limit, prefix) && !prefix.empty();
}

bool CResumeManager::Exists(std::string_view folder, std::string_view name) const
{
  if (IsMemoryName(name)) return m_slots.find(name) != m_slots.end();
  std::string path;
  if (!FilePath(folder, name, path)) return false;
  return filesystem::IsFileExist(path) && !filesystem::IsFolderExist(path);
}

bool CResumeManager::Delete(std::string_view folder, std::string_view name)
{
  if (IsMemoryName(name)) {
    auto it = m_slots.find(name);
    if (it != m_slots.end()) m_slots.erase(it);
    return true;
  }
  std::string path;
  if (!FilePath(folder, name, path)) return false;
  // Exists is also false for a folder of that name, so the folder is left alone and the call still
  // returns true.
  if (!Exists(folder, name)) return true;
  return filesystem::DeleteFile(path);
}

bool CResumeManager::Copy(std::string_view folder, std::string_view destination, std::string_view source)
{
  // File to file keeps the bytes as they are; every other pairing goes through the
  // uncompressed image.
  const bool raw = !IsMemoryName(source) && !IsMemoryName(destination);
  std::vector<uint8_t> image;
  // A failed load returns before Save, leaving the destination as it was.
  if (!Load(folder, source, image, !raw)) return false;
  return Save(folder, destination, image, !raw);
}

}  // namespace korv43vm
