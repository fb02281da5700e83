#pragma once
// The two small files that remember where screenshots go, in the settings folder
// (per-user folder + SaveFolder + "\"):
//   "ScreenshotFolderPath.sav": "SSF\0", u32 version 0, folder text + "\0" (no trailing "\");
//   "ScreenshotSaveType.sav":   "SST\0", u32 version 0, u32 save type (only 0, BMP, exists).
// A damaged file is treated as absent.
#include <cstddef>
#include <cstdint>
#include <string>

namespace korv40 {

class CScreenshotFolderPath {
public:
  static constexpr const char* kFileName = "ScreenshotFolderPath.sav";

  // False when the file is missing or damaged (the folder then stays as it was).
  bool Load(const std::string& settingsFolder);
  // The same from the file's bytes.
  bool FromBytes(const uint8_t* data, size_t size);
  // Creates the file (and missing folders); true when everything was written.
  bool Save(const std::string& settingsFolder) const;

  const std::string& GetFolder() const { return m_folder; }
  void SetFolder(const std::string& folder) { m_folder = folder; }

private:
  std::string m_folder;
};

class CScreenshotSaveType {
public:
  static constexpr const char* kFileName = "ScreenshotSaveType.sav";
  // True only for a well-formed file holding type 0.
  static bool Load(const std::string& settingsFolder);
  static bool FromBytes(const uint8_t* data, size_t size);
  static bool Save(const std::string& settingsFolder);
};

}  // namespace korv40
