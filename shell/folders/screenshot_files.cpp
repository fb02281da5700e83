#include "shell/folders/screenshot_files.h"

#include <cstdint>
#include <cstring>

#include "foundation/filesystem/file_functions.h"

namespace korv40 {
namespace {

// A bounded reader over a whole file.
class Reader {
public:
  explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
  bool Text(std::string& out)
  {
    size_t end = m_bytes.find('\0', m_pos);
    if (end == std::string::npos) return false;
    out.assign(m_bytes, m_pos, end - m_pos);
    m_pos = end + 1;
    return true;
  }
  bool U32(uint32_t& out)
  {
    if (4 > m_bytes.size() - m_pos) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
    m_pos += 4;
    return true;
  }

private:
  const std::string& m_bytes;
  size_t m_pos = 0;
};

void PutU32(std::string& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool ReadHeader(Reader& r, const char* signature)
{
  std::string sig;
  uint32_t version = 0;
  return r.Text(sig) && sig == signature && r.U32(version) && version == 0;
}

bool WriteFile(const std::string& settingsFolder, const char* name, const std::string& bytes)
{
  filesystem::CreateFolderTree(settingsFolder);
  return filesystem::WriteWholeFile(settingsFolder + name, bytes);
}

}  // namespace

bool CScreenshotFolderPath::Load(const std::string& settingsFolder)
{
  std::string bytes;
  if (!filesystem::ReadWholeFile(settingsFolder + kFileName, bytes)) return false;
  Reader r(bytes);
  std::string folder;
  if (!ReadHeader(r, "SSF") || !r.Text(folder)) return false;
  m_folder = folder;
  return true;
}

bool CScreenshotFolderPath::Save(const std::string& settingsFolder) const
{
  std::string bytes("SSF", 4);
  PutU32(bytes, 0);
  bytes += m_folder;
  bytes += '\0';
  return WriteFile(settingsFolder, kFileName, bytes);
}

bool CScreenshotSaveType::Load(const std::string& settingsFolder)
{
  std::string bytes;
  if (!filesystem::ReadWholeFile(settingsFolder + kFileName, bytes)) return false;
  Reader r(bytes);
  uint32_t type = 1;
  return ReadHeader(r, "SST") && r.U32(type) && type == 0;
}

bool CScreenshotSaveType::Save(const std::string& settingsFolder)
{
  std::string bytes("SST", 4);
  PutU32(bytes, 0);
  PutU32(bytes, 0);
  return WriteFile(settingsFolder, kFileName, bytes);
}

}  // namespace korv40
