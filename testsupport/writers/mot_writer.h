#pragma once
// Writes MOT motion files and ".bone" bone files for tests, fuzz seeds and benchmarks.
// Values are written as given (positions in file units, quaternions w, x, y, z as stored);
// overrides build damaged shapes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::writers {

struct MotFrame {
  float position[3] = {};
  float rotation[4] = {1, 0, 0, 0};  // w, x, y, z as stored
};

struct MotBone {
  std::string name;
  uint32_t number = 0;
  uint32_t parent = 0xFFFFFFFFu;
  std::vector<MotFrame> frames;  // the file's frame count of them are written, padded with identities
};

struct MotFile {
  uint32_t frameCount = 0;
  std::vector<MotBone> bones;
  // Damage.
  std::string signature = "MOT";
  uint32_t version = 0;
  std::optional<uint32_t> boneCount;   // written instead of the number of bones
  std::optional<uint32_t> frameField;  // written instead of the frame count (the frames stay)
};

std::vector<uint8_t> WriteMot(const MotFile& file);

// A motion of `frames` frames without bones.
inline MotFile NoBones(uint32_t frames)
{
  MotFile file;
  file.frameCount = frames;
  return file;
}

// A chain of `bones` bones (bone k the parent of k + 1) over `frames` frames, every bone
// turning about Y a little more each frame and standing 10 units along X from its parent.
MotFile ChainMot(int bones, int frames, float degreesPerFrame);

struct BoneFileBone {
  uint32_t physics = 0;
  float minAngle[3] = {-180, -180, -180};
  float maxAngle[3] = {180, 180, 180};
  float damping = 0.5f;
  float mass = 1.0f;
  float collisionFactor = 0.2f;
};

struct BoneFileShape {
  uint32_t kind = 0;  // 0: an enabled sphere
  float centre[3] = {};
  float second[3] = {};
  float radius = 0.0f;
  int32_t bone = -1;
  std::vector<int32_t> list;
};

struct BoneFile {
  std::vector<BoneFileBone> bones;
  std::vector<BoneFileShape> shapes;
  // Damage.
  std::string signature = "BON";
  uint32_t version = 0;
  std::optional<uint32_t> boneCount;
  std::optional<uint32_t> shapeCount;
};

std::vector<uint8_t> WriteBoneFile(const BoneFile& file);

struct SeedFile {
  std::string name;
  std::vector<uint8_t> bytes;
  bool reads;  // what the reader is meant to answer
};

// The fuzz seeds of the MOT reader and of the bone file (read by a skeleton of 3 bones).
std::vector<SeedFile> MotSeeds();
std::vector<SeedFile> BoneFileSeeds();
inline constexpr int kBoneSeedBones = 3;

}  // namespace testsupport::writers
