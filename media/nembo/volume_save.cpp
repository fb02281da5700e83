/*
 * Turns the volume records into the bytes of the save image and back. The reader fills a copy, so
 * the caller's records change only after the whole image has parsed.
 */
#include "media/nembo/volume_save.h"

#include <algorithm>

#include "foundation/fileimage/byte_reader.h"

namespace nembo {

std::vector<uint8_t> WriteVolumeSave(const VolumeRecords& records, int count)
{
  // Keeps the loop inside the table and the count inside its byte; 3 groups give 2 + 3 x 3 = 11
  // bytes.
  count = std::clamp(count, 0, kVolumeGroupCount);
  std::vector<uint8_t> bytes{0, static_cast<uint8_t>(count)};
  for (int i = 0; i < count; ++i) {
    bytes.push_back(static_cast<uint8_t>(std::clamp(records[i].volume, 0, 100)));
    bytes.push_back(records[i].mute ? 1 : 0);
    bytes.push_back(0);
  }
  return bytes;
}

bool ReadVolumeSave(std::span<const uint8_t> bytes, VolumeRecords& records)
{
  fileimage::CByteReader reader(bytes, kVolumeSaveName);
  uint8_t ignored = 0;
  uint8_t count = 0;
  if (!reader.U8(ignored, "first byte") || !reader.U8(count, "group count")) return false;
  // Starting from the caller's records lets groups beyond the file's count keep their present
  // values.
  VolumeRecords read = records;
  for (int i = 0; i < count; ++i) {
    uint8_t volume = 0;
    uint8_t mute = 0;
    if (!reader.U8(volume, "volume") || !reader.U8(mute, "mute") || !reader.U8(ignored, "filler")) return false;
    if (i < kVolumeGroupCount) read[i] = {std::min<int>(volume, 100), mute != 0};
  }
  records = read;
  return true;
}

}  // namespace nembo
