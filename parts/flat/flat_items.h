#pragma once
// The library items of a flat that are records of their own: stop motions and particle
// emitters. Both are counted objects held by their flat and by the players using them.
#include <cstdint>
#include <string>

#include "foundation/common/ref_forms.h"
#include "foundation/fileimage/byte_reader.h"

namespace parts::flat {

// A run of library pictures shown one after another.
class CFlatStopMotionData final : public common::CPlainRefCount<IInterface> {
public:
  enum EPlayback : int32_t { kOnce = 0, kLoop = 1, kPingPong = 2, kFirstOnly = 3 };

  // Base name, frames per image, playback mode; false when a field does not fit or the
  // frames per image are below 1 (the object then keeps its defaults).
  bool Read(fileimage::CByteReader& in);

  const std::string& GetBaseName() const { return m_baseName; }
  int32_t GetFramesPerImage() const { return m_framesPerImage; }
  int32_t GetPlayback() const { return m_playback; }

private:
  std::string m_baseName;
  int32_t m_framesPerImage = 1;
  int32_t m_playback = kOnce;
};

// A value drawn around a start and an end, each within +- half its range.
struct SFlatRange {
  float start = 0.0f;
  float startRange = 0.0f;
  float end = 0.0f;
  float endRange = 0.0f;
};

// Every field of an emitter record, in record order, with the defaults of fields an
// older version does not store.
struct SFlatEmitter {
  enum EInherit : int { kInheritAlpha, kInheritRotation, kInheritMagnification, kInheritAddColor,
                        kInheritMulColor, kInheritDrawFilter, kInheritHorizontalFlip, kInheritVerticalFlip,
                        kInheritCount };

  std::string particleImage;
  int32_t anchorMode = 5;
  int32_t shape = 0;
  float shapeA = 0.0f;
  float shapeB = 0.0f;
  int32_t particleCount = 0;
  int32_t lifetime = 0;
  SFlatRange size, sizeX, sizeY;
  bool sizeSameRandom = false;
  int32_t directionMode = 0;
  float direction[3] = {0.0f, 0.0f, 0.0f};
  float spreadAngle = 0.0f;
  int32_t stateMode = 0;
  int32_t positionInherit = 2;
  int32_t originInherit = 2;
  int32_t inherit[kInheritCount] = {};
  float speed = 0.0f;
  float acceleration = 0.0f;
  float extraTravel = 0.0f;
  float extraTravelCurve = 0.0f;
  float speedRandom = 0.0f;
  bool gravity = false;
  float mass = 0.0f;
  float airResistance = 0.0f;
  bool turnAlong = false;
  SFlatRange rotationX, rotationY, rotationZ;
  bool rotationSameRandom = false;
  int32_t fadeIn = 0;
  int32_t fadeOut = 0;
  int32_t drawFilter = 0;
  int32_t seed = 0;
  int32_t pathMode = 0;
  float control[3] = {0.0f, 0.0f, 0.0f};
  std::string controlImage;

  // Reciprocals for the particle model: 0 where the value is 0, so nothing divides by it.
  float inverseLifetime = 0.0f;
  float inverseMass = 0.0f;
  float inverseAirResistance = 0.0f;
  float inverseFadeIn = 0.0f;
  float inverseFadeOut = 0.0f;
};

class CFlatEmitterData final : public common::CPlainRefCount<IInterface> {
public:
  // The record for the version; false (defaults kept) when a field does not fit.
  bool Read(int32_t version, fileimage::CByteReader& in);
  const SFlatEmitter& Get() const { return m_emitter; }

private:
  SFlatEmitter m_emitter;
};

}  // namespace parts::flat
