/*
 * Writes motion and bone files field by field and builds the seeds for both readers. The writers
 * take the stated counts from overrides when present but loop over the real data, which is how a
 * count comes to disagree with its records. The seed functions start from one valid file, copy it
 * and change a single property per copy, so each rejected seed has one cause.
 */
#include "testsupport/writers/mot_writer.h"

#include <cmath>

#include "foundation/fileimage/maker.h"

namespace testsupport::writers {

std::vector<uint8_t> WriteMot(const MotFile& file)
{
  fileimage::CFileImageMaker out;
  out.WriteString(file.signature);
  out.WriteUInt(file.version);
  out.WriteUInt(file.frameField.value_or(file.frameCount));
  out.WriteUInt(file.boneCount.value_or(uint32_t(file.bones.size())));
  for (const MotBone& bone : file.bones) {
    out.WriteString(bone.name);
    out.WriteUInt(bone.number);
    out.WriteUInt(bone.parent);
    // Loops over the real frame count, so an overridden frame field does not change how many
    // frames are written.
    for (uint32_t f = 0; f < file.frameCount; ++f) {
      // A bone with fewer frames than the file is filled up with identity frames, and surplus
      // frames are left out.
      const MotFrame frame = f < bone.frames.size() ? bone.frames[f] : MotFrame{};
      for (float p : frame.position) out.WriteFloat(p);
      for (float r : frame.rotation) out.WriteFloat(r);
      // Four zero floats close each frame, which makes it 11 floats or 44 bytes long.
      for (int k = 0; k < 4; ++k) out.WriteFloat(0.0f);
    }
  }
  return out.GetBytes();
}

MotFile ChainMot(int bones, int frames, float degreesPerFrame)
{
  MotFile file;
  file.frameCount = uint32_t(frames);
  for (int b = 0; b < bones; ++b) {
    MotBone bone;
    bone.name = "bone" + std::to_string(b);
    bone.number = uint32_t(100 + b);
    // Parents are given by bone number, not by index: bone 2 has number 102 and parent 101. The
    // root takes 0xFFFFFFFF for no parent.
    bone.parent = b == 0 ? 0xFFFFFFFFu : uint32_t(100 + b - 1);
    for (int f = 0; f < frames; ++f) {
      // Half the turn in radians, as a quaternion needs. The last factor cycles through 1, 2, 3
      // along the chain: at 15 degrees per frame, bone 1 in frame 2 turns 60 degrees, so w is cos
      // 30 and y is sin 30.
      const float half = 0.5f * 0.017453292f * degreesPerFrame * float(f) * float(1 + b % 3);
      MotFrame frame;
      frame.position[0] = b == 0 ? 0.0f : 10.0f;
      frame.position[1] = 0.5f * float(f);
      frame.rotation[0] = std::cos(half);
      frame.rotation[2] = std::sin(half);
      bone.frames.push_back(frame);
    }
    file.bones.push_back(bone);
  }
  return file;
}

std::vector<uint8_t> WriteBoneFile(const BoneFile& file)
{
  fileimage::CFileImageMaker out;
  out.WriteString(file.signature);
  out.WriteUInt(file.version);
  out.WriteUInt(file.boneCount.value_or(uint32_t(file.bones.size())));
  for (const BoneFileBone& bone : file.bones) {
    out.WriteUInt(bone.physics);
    for (float a : bone.minAngle) out.WriteFloat(a);
    for (float a : bone.maxAngle) out.WriteFloat(a);
    out.WriteFloat(bone.damping);
    out.WriteFloat(bone.mass);
    out.WriteFloat(bone.collisionFactor);
  }
  out.WriteUInt(file.shapeCount.value_or(uint32_t(file.shapes.size())));
  for (const BoneFileShape& shape : file.shapes) {
    out.WriteUInt(shape.kind);
    for (float c : shape.centre) out.WriteFloat(c);
    for (float c : shape.second) out.WriteFloat(c);
    out.WriteFloat(shape.radius);
    out.WriteInt(shape.bone);
    // The list length has no override, so it matches the entries that follow.
    out.WriteUInt(uint32_t(shape.list.size()));
    for (int32_t e : shape.list) out.WriteInt(e);
  }
  return out.GetBytes();
}

std::vector<SeedFile> MotSeeds()
{
  std::vector<SeedFile> seeds;
  const MotFile chain = ChainMot(4, 6, 15.0f);
  seeds.push_back({"chain.mot", WriteMot(chain), true});
  seeds.push_back({"no_bones.mot", WriteMot(NoBones(12)), true});
  MotFile noFrames = ChainMot(2, 0, 0.0f);
  seeds.push_back({"no_frames.mot", WriteMot(noFrames), true});
  MotFile version = chain;
  version.version = 1;
  seeds.push_back({"version1.mot", WriteMot(version), false});
  MotFile signature = chain;
  signature.signature = "MOU";
  seeds.push_back({"signature.mot", WriteMot(signature), false});
  std::vector<uint8_t> cut = WriteMot(chain);
  // Takes the last five floats, leaving the final frame of the last bone incomplete.
  cut.resize(cut.size() - 20);
  seeds.push_back({"cut.mot", cut, false});
  MotFile many = chain;
  many.boneCount = 0x10000000u;
  seeds.push_back({"bone_count.mot", WriteMot(many), false});
  MotFile frames = chain;
  // The file still holds 6 frames per bone. Multiplied by 44 bytes in 32 bits, this count wraps
  // around to just 44.
  frames.frameField = 0x80000001u;
  seeds.push_back({"frame_count.mot", WriteMot(frames), false});
  MotFile cycle = ChainMot(3, 2, 5.0f);
  // Closes a loop: bone 0 now hangs from bone 2, which hangs from bone 1, which hangs from bone 0.
  cycle.bones[0].parent = cycle.bones[2].number;
  seeds.push_back({"parent_cycle.mot", WriteMot(cycle), false});
  return seeds;
}

std::vector<SeedFile> BoneFileSeeds()
{
  std::vector<SeedFile> seeds;
  BoneFile file;
  // The lines below index bones 1 and 2, so the seed needs at least three bones.
  file.bones.resize(size_t(kBoneSeedBones));
  file.bones[1].physics = 1;
  file.bones[2].physics = 1;
  file.bones[2].minAngle[0] = -30;
  file.bones[2].maxAngle[0] = 30;
  file.shapes = {{0, {0, 0, 0}, {0, 0, 0}, 0.5f, 1, {3, 1, 3}}, {1, {1, 0, 0}, {2, 0, 0}, 0.25f, 2, {}}};
  seeds.push_back({"physics.bone", WriteBoneFile(file), true});
  BoneFile count = file;
  count.boneCount = uint32_t(kBoneSeedBones + 1);
  seeds.push_back({"bone_count.bone", WriteBoneFile(count), false});
  BoneFile shapes = file;
  shapes.shapeCount = 0xFFFFFFFFu;
  seeds.push_back({"shape_count.bone", WriteBoneFile(shapes), false});
  std::vector<uint8_t> cut = WriteBoneFile(file);
  // The last shape has an empty list, so 6 bytes take its 4-byte list count and half of its bone
  // index.
  cut.resize(cut.size() - 6);
  seeds.push_back({"cut.bone", cut, false});
  BoneFile version = file;
  version.version = 2;
  seeds.push_back({"version.bone", WriteBoneFile(version), false});
  return seeds;
}

}  // namespace testsupport::writers
