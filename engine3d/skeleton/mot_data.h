#pragma once
// The parse of a MOT motion file: for every bone its name, number, parent number and one
// pose per frame. Little-endian: "MOT\0", u32 version (0 only), u32 frame count F, u32
// bone count B, then per bone a NUL-terminated name, u32 number, u32 parent number
// (0xFFFFFFFF: none) and F frame records of 44 bytes (position x, y, z; rotation w, x,
// y, z; 16 bytes nobody reads). Positions are multiplied by the scale.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine3d/models/pol_data.h"
#include "engine3d/models/sqt.h"

namespace engine3d::skeleton {

class CMOTData {
public:
  static constexpr size_t kFrameRecordSize = 44;
  // A bone record holds at least its name's NUL and two numbers.
  static constexpr size_t kMinBoneRecordSize = 9;

  struct Bone {
    std::string name;
    int32_t number = -1;
    int32_t parent = -1;
    std::vector<models::CSQT> frames;
  };

  explicit CMOTData(float scale = 0.0254f) : m_scale(scale) {}

  // False for a wrong signature, a version other than 0 (reported with the version), or
  // any record past the end; counts are checked against the bytes left before anything
  // is sized from them.
  bool Parse(std::span<const uint8_t> bytes, const models::ErrorReporter& report = {});

  // "" for an index out of range.
  std::string GetBoneName(int i) const;
  int32_t GetVersion() const { return m_version; }
  int32_t GetFrameCount() const { return m_frameCount; }
  const std::vector<Bone>& GetBones() const { return m_bones; }
  std::vector<Bone>& Bones() { return m_bones; }

private:
  float m_scale;
  int32_t m_version = -1;
  int32_t m_frameCount = 0;
  std::vector<Bone> m_bones;
};

}  // namespace engine3d::skeleton
