#pragma once
// The start-up file "BrenvikStart.ini": which game runs, its names, program image,
// boot name, DLL folder and list, save folder, joystick use and sound-group volumes.
// Read once at start-up and then handed out for IKorv40Ini and IKorv40Ini2.
//
// Every failure shows its message (captioned with the caption text of that moment) and
// makes Parse return false; values read before the failure stay. Include files listed in
// LoadDLL (".inc", and ".inn" when present) fill the same object; an include that is
// already being read is refused with a message instead of being read again.
#include <string>
#include <vector>

#include "contracts/startup/ini_interfaces.h"

namespace startup {

class CTokenFile;

struct CVolumeInfo {
  std::string name;
  int value = -1;  // -1: not given
};

class CIniFile : public IKorv40Ini2 {
public:
  static constexpr const char* kFileName = "BrenvikStart.ini";
  // Indexes of VolumeValancer at or above this are read and ignored, like negative ones:
  // the volume manager holds this many groups.
  static constexpr int kMaxVolumeIndex = 64;
  // Includes nested deeper than this are refused.
  static constexpr int kMaxIncludeDepth = 32;

  bool Parse(const std::string& path);
  // Parses bytes already read as if they were the file at path (includes are resolved
  // against its folder).
  bool ParseData(std::string data, const std::string& path);

  int GetIniFileVersion() override { return m_version; }
  const char* GetGameName() override { return m_gameName.c_str(); }
  const char* GetRegName() override { return m_regName.c_str(); }
  const char* GetCodeName() override { return m_codeName.c_str(); }
  const char* GetDLLFolder() override { return m_dllFolder.c_str(); }
  const char* GetLoadDLL(int index) override;
  const char* GetSaveFolder() override { return m_saveFolder.c_str(); }

  int GetViewWidth() const { return m_viewWidth; }
  int GetViewHeight() const { return m_viewHeight; }
  const std::string& GetBootName() const { return m_bootName; }
  const std::vector<std::string>& GetLoadDLLList() const { return m_loadDLL; }
  const std::vector<CVolumeInfo>& GetVolumeInfo() const { return m_volumes; }
  int GetVolumeCount() const { return static_cast<int>(m_volumes.size()); }
  bool GetUseJoypad() const { return m_useJoypad; }
  int GetDefaultVolumeRate() const { return m_defaultVolumeRate; }

private:
  enum class Step { Ok, Fail, Abort };

  bool ParseFile(const std::string& path);
  bool ParseRead(std::string data, const std::string& path, const std::string& identity);
  void KeepSaveFolderInside();
  // One statement after its key; false after its message was shown.
  bool ParseStatement(CTokenFile& tokens, const std::string& key, const std::string& path);
  bool ParseLoadDLL(CTokenFile& tokens, const std::string& path);
  bool ParseVolume(CTokenFile& tokens);
  bool Include(const std::string& path, const std::string& item, bool optional);

  int m_version = 1;
  int m_viewWidth = 800;
  int m_viewHeight = 600;
  std::string m_gameName;
  std::string m_regName;
  std::string m_codeName = "code.wex";
  std::string m_bootName = "Korv40Mutex";
  std::string m_dllFolder = "DLL";
  std::vector<std::string> m_loadDLL;
  std::vector<CVolumeInfo> m_volumes;
  std::string m_saveFolder = "SaveData";
  bool m_useJoypad = false;
  int m_defaultVolumeRate = 100;

  std::vector<std::string> m_reading;  // identities of the files being read, outermost first
};

// The extension of a path in lower case: the text after the last '.' that no '\' follows
// (code page 932 aware); "" when there is none.
std::string LowerExtension(const std::string& path);
// The folder part of a path up to and including its last separator; "" when it has none.
std::string FolderPart(const std::string& path);

}  // namespace startup
