/*
 * Builds the game folder and user folder paths, each ending in a separator. Init fixes the game
 * folder first, because the setting file is looked up below it, and then lets the choice in that
 * file pick the base of the user folder. CSaveFolderSetting falls back to choice 0 whenever its
 * file cannot be used, so Init does not look at the result of Load.
 */
#include "shell/folders/korv4x_path.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "foundation/common/path_text.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/system/folders.h"
#include "platform/text/encoding.h"
#include "shell/mainsystem/process_values.h"

namespace korv40 {
namespace {

// True when the text ends with a "\" that is a separator, not a trail byte.
bool EndsWithSeparator(const std::string& text)
{
  bool last = false;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::text::IsSjisLeadByte(c)) {
      // A trail byte can be 0x5C, the code of "\": the bytes 95 5C are one character, so a text
      // ending in them has no separator to remove.
      last = false;
      i += 2;
      continue;
    }
    last = c == '\\';
    ++i;
  }
  return last;
}

}  // namespace

std::string WithOneSeparator(const std::string& folder)
{
  std::string out = folder;
  while (EndsWithSeparator(out) && out.size() > 1) out.pop_back();
  // A lone "\" is left by the loop and not doubled; an empty text also comes out as "\".
  if (!EndsWithSeparator(out)) out += '\\';
  return out;
}

bool CSaveFolderSetting::Load(const std::string& path)
{
  m_choice = 0;
  if (!filesystem::Exists(path)) return true;
  std::string bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return false;
  return FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool CSaveFolderSetting::FromBytes(const uint8_t* data, size_t size)
{
  m_choice = 0;
  fileimage::CByteReader in(data, size, kFileName);
  char signature[4] = {};
  uint32_t version = 1;
  uint32_t choice = 0;
  if (!in.Bytes(signature, 4, "signature") || std::memcmp(signature, "SFSF", 4) != 0 || !in.U32(version, "version") ||
      version != 0 || !in.U32(choice, "choice") || choice > 2) {
    return false;
  }
  // Stored only after signature, version and range have passed, so a bad file leaves the 0 set
  // above.
  m_choice = static_cast<int>(choice);
  return true;
}

bool CKorv4xPath::Init(const std::string& gameName, const std::string& startFolder, const std::string& dataBase,
                       const std::string& configBase)
{
  m_gameFolder = WithOneSeparator(startFolder);
  m_startFolder = m_gameFolder;

  CSaveFolderSetting setting;
  setting.Load(m_gameFolder + "InstallInfo\\" + CSaveFolderSetting::kFileName);

  std::string base;
  switch (setting.GetChoice()) {
  case 2: m_userFolder = m_gameFolder; return true;
  case 1: base = configBase; break;
  default: base = dataBase; break;
  }
  if (base.empty()) base = startFolder;
  // The game's name is one folder below the maker's, whatever the start-up file says.
  std::string folder = WithOneSeparator(base) + "ZureruvUrer\\" + common::AsOneName(gameName);
  filesystem::CreateFolderTree(folder);
  m_userFolder = folder + "\\";
  return true;
}

bool CKorv4xPath::Init(const std::string& gameName)
{
  return Init(gameName, StartFolder(), platform::system::UserDataFolder(), platform::system::UserConfigFolder());
}

}  // namespace korv40
