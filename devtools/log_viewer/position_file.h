#pragma once
// The log window's position file "LogViewerWindowPos.sav" in the viewer's folder: the
// signature "DFL" with a 0 byte, version 0, then left, top, width and height of the
// window's restored rectangle, each a little-endian int32. A file of another signature or
// version, or one cut short, is not used: the window then opens at 0, 0 with 640 x 480.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace log_viewer {

struct SWindowPlace {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 640;
  int32_t height = 480;
  bool operator==(const SWindowPlace&) const = default;
};

inline constexpr char kPositionFileName[] = "LogViewerWindowPos.sav";

// The file's path in a folder (one separator between); "" for an empty folder.
std::string PositionFilePath(const std::string& folder);

// False, leaving `place` alone, unless the bytes hold the signature, version 0 and all four values.
bool ReadPositionFile(std::span<const uint8_t> bytes, SWindowPlace& place);
std::vector<uint8_t> PositionFileBytes(const SWindowPlace& place);

// From and to the folder's file; false for an empty folder or a file that cannot be read
// or written.
bool LoadPosition(const std::string& folder, SWindowPlace& place);
bool SavePosition(const std::string& folder, const SWindowPlace& place);

}  // namespace log_viewer
