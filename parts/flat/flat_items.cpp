/*
 * Turns the stored bytes of two kinds of library item, stop motions and particle emitters, into
 * plain fields. Each Read fills locals and hands them to the object only after the whole record
 * has been read, so a failed read leaves the defaults in place. The emitter's layout depends on
 * the version passed in: later versions add fields and longer blocks, and an older record keeps
 * the struct's defaults for what it lacks. The order of the reads is the layout, so moving one
 * misreads what follows it.
 */
#include "parts/flat/flat_items.h"

#include "parts/flat/flat_format.h"
#include "parts/flat/flat_records.h"

namespace parts::flat {

namespace {

float Reciprocal(float value) { return value != 0.0f ? 1.0f / value : 0.0f; }

bool ReadSwitch(fileimage::CByteReader& in, bool& out, std::string_view field)
{
  int32_t value = 0;
  if (!in.I32(value, field)) return false;
  // Only 1 means on: 0, 2 and -1 all give false.
  out = value == 1;
  return true;
}

// The block after a start value that the record stored first: with long blocks the start
// range, end and end range of `a`, then all four of `b` and of `c`; before them only the
// end of `a` and the start and end of `b` and `c`.
bool ReadBlock(fileimage::CByteReader& in, int32_t version, SFlatRange& a, SFlatRange& b, SFlatRange& c,
               std::string_view field)
{
  // The caller has already read a.start. The long form adds 3 + 2 x 4 = 11 floats, the short one 1
  // + 2 x 2 = 5, which leaves the ranges at 0.
  if (version >= format::kVersionEmitterLongBlocks) {
    in.F32(a.startRange, field);
    in.F32(a.end, field);
    in.F32(a.endRange, field);
    for (SFlatRange* r : {&b, &c}) {
      in.F32(r->start, field);
      in.F32(r->startRange, field);
      in.F32(r->end, field);
      in.F32(r->endRange, field);
    }
  } else {
    in.F32(a.end, field);
    for (SFlatRange* r : {&b, &c}) {
      in.F32(r->start, field);
      in.F32(r->end, field);
    }
  }
  return in.Ok();
}

}  // namespace

bool CFlatStopMotionData::Read(fileimage::CByteReader& in)
{
  std::string name;
  int32_t framesPerImage = 0, playback = 0;
  if (!ReadPaddedString(in, name, "stop motion base") || !in.I32(framesPerImage, "stop motion frames") ||
      !in.I32(playback, "stop motion playback"))
    return false;
  // Refused before any member is assigned, so a stored item has at least one frame per picture.
  if (framesPerImage < 1) return in.Fail("stop motion frames", "below 1");
  m_baseName = std::move(name);
  m_framesPerImage = framesPerImage;
  m_playback = playback;
  return true;
}

bool CFlatEmitterData::Read(int32_t version, fileimage::CByteReader& in)
{
  SFlatEmitter e;
  ReadPaddedString(in, e.particleImage, "emitter image");
  if (version >= format::kVersionEmitterLongBlocks) in.I32(e.anchorMode, "emitter anchor");
  in.I32(e.shape, "emitter shape");
  in.F32(e.shapeA, "emitter shape size");
  in.F32(e.shapeB, "emitter shape size");
  in.I32(e.particleCount, "emitter count");
  in.I32(e.lifetime, "emitter lifetime");
  in.F32(e.size.start, "emitter size");
  ReadBlock(in, version, e.size, e.sizeX, e.sizeY, "emitter size");
  if (version >= format::kVersionSameRandom) ReadSwitch(in, e.sizeSameRandom, "emitter size random");
  in.I32(e.directionMode, "emitter direction mode");
  for (float& d : e.direction) in.F32(d, "emitter direction");
  in.F32(e.spreadAngle, "emitter spread");
  in.I32(e.stateMode, "emitter state mode");
  if (version >= format::kVersionEmitterPosition) in.I32(e.positionInherit, "emitter position inheritance");
  if (version >= format::kVersionEmitterOrigin) in.I32(e.originInherit, "emitter origin inheritance");
  // One word per EInherit value, in that order; in older records all eight stay 0.
  if (version >= format::kVersionEmitterMore)
    for (int32_t& i : e.inherit) in.I32(i, "emitter inheritance");
  in.F32(e.speed, "emitter speed");
  in.F32(e.acceleration, "emitter acceleration");
  in.F32(e.extraTravel, "emitter extra travel");
  in.F32(e.extraTravelCurve, "emitter extra travel curve");
  if (version >= format::kVersionEmitterMore) in.F32(e.speedRandom, "emitter speed randomness");
  ReadSwitch(in, e.gravity, "emitter gravity");
  in.F32(e.mass, "emitter mass");
  in.F32(e.airResistance, "emitter air resistance");
  if (version >= format::kVersionEmitterMore) ReadSwitch(in, e.turnAlong, "emitter turn along");
  in.F32(e.rotationX.start, "emitter rotation");
  ReadBlock(in, version, e.rotationX, e.rotationY, e.rotationZ, "emitter rotation");
  if (version >= format::kVersionSameRandom) ReadSwitch(in, e.rotationSameRandom, "emitter rotation random");
  in.I32(e.fadeIn, "emitter fade-in");
  in.I32(e.fadeOut, "emitter fade-out");
  in.I32(e.drawFilter, "emitter draw filter");
  in.I32(e.seed, "emitter seed");
  in.I32(e.pathMode, "emitter path mode");
  for (float& c : e.control) in.F32(c, "emitter control point");
  ReadPaddedString(in, e.controlImage, "emitter control image");
  // The results of the reads above are ignored, so this one check decides for the whole record. It
  // has to come before the move into m_emitter.
  if (!in.Ok()) return false;
  // Derived here, not stored: a lifetime of 20 gives 0.05, a lifetime of 0 gives 0.
  e.inverseLifetime = Reciprocal(float(e.lifetime));
  e.inverseMass = Reciprocal(e.mass);
  e.inverseAirResistance = Reciprocal(e.airResistance);
  e.inverseFadeIn = Reciprocal(float(e.fadeIn));
  e.inverseFadeOut = Reciprocal(float(e.fadeOut));
  m_emitter = std::move(e);
  return true;
}

}  // namespace parts::flat
