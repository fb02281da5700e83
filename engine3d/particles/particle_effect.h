#pragma once
// A particle effect's definition: the objects (`CEmitter`) of one ".3de" text, each
// describing one kind of particle: what it is, how many and when, where they start and how
// they move, how they are sized, turned, faded and coloured over their life (ranged
// parameters and key-frame tracks), and how they are drawn. Shared read-only by the
// particle views; edited live by the 3D library, which raises `changeCount`.
//
// Texts (names, keys, enumeration words) are code page 932.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/data/key_frame_track.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::particles {

using data::CEmitterPos;
using data::CEmitterRotate;
using data::CEmitterSize;
using data::CFrameAddColor;
using data::CFrameMulAlpha;
using data::CFrameMulColor;
using data::KeyTrack;
using data::TrackKey;

class CTokenFile;

// What loading an effect needs from the 3D resource manager: the names of the files of a
// folder (on disk or in the 3D archive) that begin with a prefix, found through the
// archive's index rather than probed one name at a time.
class IEffectFileIndex {
public:
  virtual ~IEffectFileIndex() = default;
  // Appends the bare names (without folder) in `folder` (ending in '\') that begin with
  // `prefix`, compared without regard to ASCII case.
  virtual void ListFiles(std::string_view folder, std::string_view prefix, std::vector<std::string>& names) const = 0;
};

// A value drawn per particle as value + (u - 0.5) * range, u uniform in [0, 1).
struct CParamWithRandRange {
  float value = 0.0f;
  float range = 0.0f;
};

enum EmitterKind : int32_t { kKindBillboard = 0, kKindPolygon = 1, kKindCamera = 2, kKindCameraShake = 3 };
enum SpawnType : int32_t { kSpawnStandard = 0, kSpawnSphere = 1, kSpawnPlane = 2 };
enum BlendType : int32_t { kBlendNormal = 0, kBlendAdd = 1, kBlendMultiply = 2, kBlendScreen = 3 };
enum FrameRef : int32_t { kFrameRefEffect = 0, kFrameRefTarget = 1 };

inline constexpr int kTextureCount = 32;
// Frames per second of the millisecond forms of the text.
inline constexpr int kFramesPerSecond = 30;
// The most particles one object may have: the text reader refuses a larger count, and a
// view that is built from an edited definition must refuse one too.
inline constexpr int32_t kMaxParticleCount = 100000;

// The words of the ".3de" text for each code (CP932); null for a code without a word.
const char* KindWord(int32_t code);
const char* MoveTypeWord(int32_t code);
const char* SpawnTypeWord(int32_t code);
const char* DirectionTypeWord(int32_t code);
const char* PostureTypeWord(int32_t code);
const char* BlendTypeWord(int32_t code);
const char* InterpolationWord(int32_t code);

class CEmitter {
public:
  CEmitter();

  void SetName(std::string_view text) { name = text; }
  void SetTargetName(std::string_view text) { targetName = text; }
  void SetPolygonName(std::string_view text) { polygonName = text; }
  // Entry i of the texture list; empty when i is outside 0..31.
  std::string GetTextureName(int i) const;
  // Entry 0 = textureName; entries 1.. the numbered frames "<name>_NN" found in `folder`
  // as png, bmp or tga, up to the first number that has none. Without an index only
  // entry 0 is set.
  void LoadTextureAnimation(std::string_view textureName, std::string_view folder, const IEffectFileIndex* files);
  // Frame of the last position key; 0 without position keys.
  int32_t GetLastKeyFrame() const;
  void GetFrameRange(int32_t& first, int32_t& last) const;
  CEmitterPos GetEmitterPos(float t) const { return data::EvalPosTrack(posTrack, t, moveType); }

  int32_t kind = kKindBillboard;
  std::string name;
  int32_t moveType = data::kMoveStraight;
  int32_t spawnType = kSpawnStandard;
  float spawnDistance = 0.0f;
  int32_t count = 1;
  int32_t childFrame = 0;
  CParamWithRandRange startSize{1.0f, 0.0f}, endSize{1.0f, 0.0f};
  CParamWithRandRange startSizeX{1.0f, 0.0f}, endSizeX{1.0f, 0.0f};
  CParamWithRandRange startSizeY{1.0f, 0.0f}, endSizeY{1.0f, 0.0f};
  CParamWithRandRange offsetX, offsetY, offsetZ;
  int32_t directionType = 0;
  float direction[3] = {0, 0, 0};
  float directionAngle = 0.0f;
  int32_t postureType = 1;
  std::string targetName;
  int32_t linkType = 0;
  CParamWithRandRange speed, acceleration;
  CParamWithRandRange moveDistance;
  CParamWithRandRange moveCurve{1.0f, 0.0f};
  bool freeFall = false;
  float mass = 0.0f;
  float airResistance = 0.0f;
  CParamWithRandRange startRotX, endRotX, startRotY, endRotY, startRotZ, endRotZ;
  CParamWithRandRange fadeInFrames, fadeOutFrames;
  int32_t blendType = kBlendAdd;
  std::array<std::string, kTextureCount> textures;
  float textureAnimFrames = 1.0f;
  std::string polygonName;
  KeyTrack<CEmitterPos> posTrack;
  KeyTrack<CEmitterSize> sizeTrack, sizeXTrack, sizeYTrack;
  KeyTrack<CEmitterRotate> rotateTrack;
  KeyTrack<CFrameMulAlpha> alphaTrack;
  KeyTrack<CFrameMulColor> mulColorTrack;
  KeyTrack<CFrameAddColor> addColorTrack;
  bool softFogEdge = true;
  int32_t randomSeed = 0;
  bool visible = true;       // not in the text
  bool showOutline = false;  // not in the text
  bool showPath = false;     // not in the text
  std::vector<int32_t> damage{0, 0};
  int32_t frameRef = kFrameRefEffect;
  int32_t targetIndex = 0;
};

class CParticleEffect final : public common::CLockedRefCount<IInterface> {
public:
  CParticleEffect(std::string_view name, std::string_view path);
  ~CParticleEffect() override;
  CParticleEffect(const CParticleEffect&) = delete;
  CParticleEffect& operator=(const CParticleEffect&) = delete;

  // Releases the sound, drops every object, unsets the loop frames.
  void Clear();
  // Reads a ".3de" text (CP932). Starts with Clear; every fault is reported through the 3D
  // error reporter and gives false, keeping what was read before it. `files` finds the
  // texture animation frames; it may be null.
  bool Load(const void* text, size_t length, const IEffectFileIndex* files);
  // Writes the ".3de" text to path, replacing the file whole. False, the file untouched,
  // when a code has no word or a quoted text holds a double quote or a line break (the
  // format cannot carry them), or when the write fails.
  bool Save(std::string_view path) const;
  // Appends the text of one object; false when it cannot be written (see Save).
  static bool SaveObject(std::string& out, const CEmitter& object);

  // Both loop frames and true when both are set; -1, -1 and false otherwise.
  bool GetLoopFrame(int32_t& start, int32_t& end) const;
  void GetFrameRange(int32_t& first, int32_t& last) const;
  // A new object before index (0..count), named "Object%03d" with the count after it.
  bool AddObject(int index);
  bool DeleteObject(int index);
  int FindObject(std::string_view objectName) const;

  int32_t changeCount = 0;
  std::vector<CEmitter> objects;
  int32_t loopStart = -1;
  int32_t loopEnd = -1;
  IMemory* sound = nullptr;  // the ".wav" beside the text, owned (one reference)
  std::string name;          // resource name; also the folder of the texture frames
  std::string path;          // the ".3de" file

private:
  bool LoadObject(CTokenFile& tokens, const IEffectFileIndex* files);
};

}  // namespace engine3d::particles
