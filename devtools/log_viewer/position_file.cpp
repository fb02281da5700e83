/*
 * Converts the window's rectangle to and from a 24-byte file image and moves that image to and
 * from the viewer's folder. LoadPosition and SavePosition build the path, do the file access and
 * leave the format to ReadPositionFile and PositionFileBytes. Those two must keep the same field
 * order, since the values carry no tags.
 */
#include "devtools/log_viewer/position_file.h"

#include "foundation/common/path_text.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "foundation/filesystem/file_functions.h"

namespace log_viewer {
namespace {

constexpr uint8_t kSignature[4] = {'D', 'F', 'L', 0};
// Only the first 24 bytes are used; a file far larger than that is not this file and is
// not read into memory.
constexpr uint32_t kLargestPositionFile = 64 * 1024;

}  // namespace

std::string PositionFilePath(const std::string& folder)
{
  // The empty result tells LoadPosition and SavePosition to give up before touching a file.
  if (folder.empty()) return {};
  return common::AddPathSeparator(folder) + kPositionFileName;
}

bool ReadPositionFile(std::span<const uint8_t> bytes, SWindowPlace& place)
{
  fileimage::CByteReader in(bytes, kPositionFileName);
  uint32_t signature = 0;
  int32_t version = -1;
  // Filled apart from the caller's place and copied only after all four values are read, so a
  // short file cannot leave it half changed.
  SWindowPlace read;
  if (!in.U32(signature, "signature") || signature != fileimage::byte_order::LoadLE<uint32_t>(kSignature)) return false;
  if (!in.I32(version, "version") || version != 0) return false;
  if (!in.I32(read.left, "left") || !in.I32(read.top, "top") || !in.I32(read.width, "width") ||
      !in.I32(read.height, "height"))
    return false;
  place = read;
  return true;
}

std::vector<uint8_t> PositionFileBytes(const SWindowPlace& place)
{
  fileimage::CFileImageMaker out;
  out.WriteBytes(kSignature, 4);
  out.WriteInt(0);
  out.WriteInt(place.left);
  out.WriteInt(place.top);
  out.WriteInt(place.width);
  out.WriteInt(place.height);
  return out.GetBytes();
}

bool LoadPosition(const std::string& folder, SWindowPlace& place)
{
  const std::string path = PositionFilePath(folder);
  // The size is checked before the read, so an oversized file never reaches memory.
  if (path.empty() || filesystem::GetFileSizeByName(path) > kLargestPositionFile) return false;
  std::vector<uint8_t> bytes;
  return filesystem::ReadWholeFile(path, bytes) && ReadPositionFile(bytes, place);
}

bool SavePosition(const std::string& folder, const SWindowPlace& place)
{
  const std::string path = PositionFilePath(folder);
  return !path.empty() && filesystem::WriteWholeFile(path, PositionFileBytes(place));
}

}  // namespace log_viewer
