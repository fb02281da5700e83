#pragma once
// The window's remembered settings and their file "WindowSetting.sav" in the settings
// folder: "OWS\0", u32 version (4 written; 0-4 read, fields a version lacks keep the
// defaults that older games behaved with), then the values in table order.
#include <cstdint>
#include <string>
#include <vector>

namespace korv40 {

class CWindowSetting {
public:
  static constexpr const char* kFileName = "WindowSetting.sav";
  static constexpr uint32_t kVersion = 4;

  bool keepDesktopResolution = true;
  int presentationMode = 1;
  bool rendererOption1 = false;
  bool restorePosition = false;
  bool minimiseWhenDeactivated = true;
  bool confirmReturnToTitle = true;
  bool confirmExit = true;
  bool fullScreenAtStart = false;
  int savedX = -1;
  int savedY = -1;
  int savedClientWidth = 0;
  int savedClientHeight = 0;

  // True with the defaults kept when the file does not exist. An unreadable or empty file
  // shows the load message; a damaged one returns false silently, keeping what was read.
  bool Load(const std::string& settingsFolder);
  // Shows the save message and returns false when the file cannot be written.
  bool Save(const std::string& settingsFolder) const;
  // True when there was nothing to delete or the deletion worked.
  bool DeleteFile(const std::string& settingsFolder) const;

  // The file image of the current values (always the newest version).
  std::vector<uint8_t> ToBytes() const;
  // Reads a file image; false on a short read or a bad signature or version.
  bool FromBytes(const uint8_t* data, size_t size);
};

}  // namespace korv40
