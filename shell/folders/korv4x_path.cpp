#include "shell/folders/korv4x_path.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/text/encoding.h"
#include "shell/host/host_files.h"
#include "shell/mainsystem/process_values.h"

namespace korv40 {
namespace {

// True when the text ends with a "\" that is a separator, not a trail byte.
bool EndsWithSeparator(const std::string& text)
{
  bool last = false;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsSjisLeadByte(c)) {
      last = false;
      i += 2;
      continue;
    }
    last = c == '\\';
    ++i;
  }
  return last;
}

uint32_t ReadU32(const std::string& bytes, size_t at)
{
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::string FolderFromEnvironment(const char* variable, const char* underHome)
{
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return shellhost::FromNative(value);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return shellhost::FromNative(std::string(home) + underHome);
  return std::string();
}

}  // namespace

std::string WithOneSeparator(const std::string& folder)
{
  std::string out = folder;
  while (EndsWithSeparator(out) && out.size() > 1) out.pop_back();
  if (!EndsWithSeparator(out)) out += '\\';
  return out;
}

std::string UserDataFolder() { return FolderFromEnvironment("XDG_DATA_HOME", "/.local/share"); }
std::string UserConfigFolder() { return FolderFromEnvironment("XDG_CONFIG_HOME", "/.config"); }

bool CSaveFolderSetting::Load(const std::string& path)
{
  m_choice = 0;
  if (!shellhost::Exists(path)) return true;
  std::string bytes;
  if (!shellhost::ReadWholeFile(path, bytes)) return false;
  if (12 > bytes.size()) return false;
  if (std::memcmp(bytes.data(), "SFSF", 4) != 0) return false;
  if (ReadU32(bytes, 4) != 0) return false;
  uint32_t choice = ReadU32(bytes, 8);
  if (choice > 2) return false;
  m_choice = static_cast<int>(choice);
  return true;
}

bool CKorv4xPath::Init(const std::string& gameName, const std::string& startFolder,
                       const std::string& dataBase, const std::string& configBase)
{
  m_gameFolder = WithOneSeparator(startFolder);
  m_startFolder = m_gameFolder;

  CSaveFolderSetting setting;
  setting.Load(m_gameFolder + "InstallInfo\\" + CSaveFolderSetting::kFileName);

  std::string base;
  switch (setting.GetChoice()) {
    case 2:
      m_userFolder = m_gameFolder;
      return true;
    case 1:
      base = configBase;
      break;
    default:
      base = dataBase;
      break;
  }
  if (base.empty()) base = startFolder;
  std::string folder = WithOneSeparator(base) + "ZureruvUrer\\" + gameName;
  shellhost::CreateFolderTree(folder);
  m_userFolder = folder + "\\";
  return true;
}

bool CKorv4xPath::Init(const std::string& gameName)
{
  return Init(gameName, StartFolder(), UserDataFolder(), UserConfigFolder());
}

}  // namespace korv40
