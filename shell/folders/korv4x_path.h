#pragma once
// The game folder (the start folder) and the per-user folder, decided once at start-up
// from the optional installer file "InstallInfo\SaveFolderSetting.ini":
//   choice 0 (also a missing or damaged file): the user's data folder,
//   choice 1: the user's configuration folder,
//   choice 2: the game folder itself;
// for 0 and 1 the per-user folder is <base>\ZureruvUrer\<game name>\ and is created.
#include <cstddef>
#include <cstdint>
#include <string>

#include "contracts/folders/folder_interfaces.h"

namespace korv40 {

// The installer's folder choice. Layout: "SFSF", u32 version 0, u32 choice 0..2.
class CSaveFolderSetting {
public:
  static constexpr const char* kFileName = "SaveFolderSetting.ini";
  // A missing file is success with choice 0; an unreadable or malformed one is failure,
  // the choice staying 0.
  bool Load(const std::string& path);
  // The same from the file's bytes: "SFSF", u32 version 0, u32 choice 0..2.
  bool FromBytes(const uint8_t* data, size_t size);
  int GetChoice() const { return m_choice; }

private:
  int m_choice = 0;
};

class CKorv4xPath : public IKorv4xPath {
public:
  // startFolder in system form; the two bases are the user's data and configuration
  // folders in system form (empty: not available, the start folder is used instead).
  bool Init(const std::string& gameName, const std::string& startFolder, const std::string& dataBase,
            const std::string& configBase);
  // The same with the start folder and this user's data and configuration folders
  // (platform/system/folders.h).
  bool Init(const std::string& gameName);

  const char* GetGameFolder() override { return m_gameFolder.c_str(); }
  const char* GetStartFolder() override { return m_startFolder.c_str(); }
  const char* GetUserFolder() override { return m_userFolder.c_str(); }

private:
  std::string m_gameFolder;
  std::string m_startFolder;
  std::string m_userFolder;
};

// The folder text with any trailing "\" removed and exactly one added.
std::string WithOneSeparator(const std::string& folder);

}  // namespace korv40
