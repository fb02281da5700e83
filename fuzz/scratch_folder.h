#pragma once
// A folder of the fuzzing process's own under the temporary folder, removed when the
// process ends, for entry points that read their input from disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/process.h"

namespace fuzz {

class ScratchFolder {
public:
  explicit ScratchFolder(const std::string& purpose)
      : m_path(std::filesystem::temp_directory_path() /
               ("brenvik-fuzz-" + purpose + "-" + std::to_string(platform::system::CurrentProcessId())))
  {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() { std::filesystem::remove_all(m_path); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // Replaces a file inside with the bytes.
  void Put(const std::string& name, const uint8_t* data, size_t size) const
  {
    std::ofstream(m_path / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

private:
  std::filesystem::path m_path;
};

}  // namespace fuzz
