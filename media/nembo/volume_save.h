#pragma once
// The "Volume.sav" image: 0, a group count N, then per group its volume (0..100), a mute
// byte and a 0, groups 0 to N - 1 in order.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nembo {

inline constexpr int kVolumeGroupCount = 64;
inline constexpr const char* kVolumeSaveName = "Volume.sav";

struct SVolumeRecord {
  int volume = 100;
  bool mute = false;
};
using VolumeRecords = std::array<SVolumeRecord, kVolumeGroupCount>;

std::vector<uint8_t> WriteVolumeSave(const VolumeRecords& records, int count);

// Volumes are read clamped to 0..100, any non-zero mute byte mutes, groups above 63 are
// read and dropped. A file that ends inside a group gives false and changes nothing, so
// a damaged file leaves the volumes as they were.
bool ReadVolumeSave(std::span<const uint8_t> bytes, VolumeRecords& records);

}  // namespace nembo
