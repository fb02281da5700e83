/*
 * Turns the bytes of a MOT file into bones with one scaled pose per frame. Parse resets the object
 * first, then reads strictly in file order through one byte reader, so a single failed read ends
 * the parse. Bones filled before a failure stay in the object, so the contents count only after
 * Parse has returned true.
 */
#include "engine3d/skeleton/mot_data.h"

#include "engine3d/data/error_reporter.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/format/format.h"

namespace engine3d::skeleton {
namespace {

using fileimage::CByteReader;

// Counts are signed 32-bit numbers: one with the top bit set is refused.
bool ReadMotCount(CByteReader& in, int32_t& out, const char* field)
{
  uint32_t value;
  if (!in.U32(value, field)) return false;
  if (value > uint32_t(INT32_MAX)) return in.Fail(field, "count too large");
  out = int32_t(value);
  return true;
}

}  // namespace

bool CMOTData::Parse(std::span<const uint8_t> bytes, const models::ErrorReporter& report)
{
  m_version = -1;
  m_frameCount = 0;
  m_bones.clear();
  CByteReader in(bytes, "MOT");
  std::string magic;
  uint32_t version;
  if (!in.CString(magic, "signature") || magic != "MOT" || !in.U32(version, "version")) return false;
  if (version != 0) {
    const std::string message =
        Format(common::SJIS("MOTファイル【 %d 】には対応していません"), static_cast<int>(int32_t(version)));
    if (report)
      report(message);
    else
      data::Report3DError(message);
    return false;
  }
  // Set only once the version is accepted, so -1 means that no supported header was read.
  m_version = 0;

  int32_t frames, boneCount;
  if (!ReadMotCount(in, frames, "frame count") || !ReadMotCount(in, boneCount, "bone count")) return false;
  m_frameCount = frames;
  if (boneCount == 0) return true;
  // Each bone needs at least 9 bytes plus 44 per frame: 3 bones of 2 frames need 3 * (9 + 88) =
  // 291 bytes.
  if (!in.CheckCount(uint64_t(boneCount), kMinBoneRecordSize + uint64_t(frames) * kFrameRecordSize, "bone count"))
    return false;
  m_bones.resize(size_t(boneCount));
  for (Bone& bone : m_bones) {
    uint32_t number, parent;
    if (!in.CString(bone.name, "bone name") || !in.U32(number, "bone number") || !in.U32(parent, "parent number"))
      return false;
    bone.number = int32_t(number);
    bone.parent = int32_t(parent);
    // Checked again per bone, because names longer than the minimum use up bytes the first check
    // counted on.
    if (!in.CheckCount(uint64_t(frames), kFrameRecordSize, "frames")) return false;
    bone.frames.resize(size_t(frames));
    for (models::CSQT& frame : bone.frames) {
      math3d::S3D& t = frame.translation;
      math3d::SQuaternion& q = frame.rotation;
      if (!in.F32(t.x, "position") || !in.F32(t.y, "position") || !in.F32(t.z, "position") ||
          !in.F32(q.w, "rotation") || !in.F32(q.x, "rotation") || !in.F32(q.y, "rotation") ||
          !in.F32(q.z, "rotation") || !in.Skip(16, "unused"))
        return false;
      t.x *= m_scale;
      t.y *= m_scale;
      t.z *= m_scale;
    }
  }
  return true;
}

std::string CMOTData::GetBoneName(int i) const
{
  return i >= 0 && size_t(i) < m_bones.size() ? m_bones[size_t(i)].name : std::string();
}

}  // namespace engine3d::skeleton
