#pragma once
// Writes ".flat" animation files for tests, fuzz seeds and benchmarks, from the format
// itself: chunks, padded strings, zlib-packed timelines and name scrambling. Fields that
// a reader checks can be overridden to build damaged shapes. Texts are code page 932.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::flat {

using Bytes = std::vector<uint8_t>;

struct Header {
  int layout = 2;  // 1 (32 bytes) or 2 (64 bytes)
  int32_t version = 12;
  int32_t framesPerSecond = 30;
  int32_t viewWidth = 1280;
  int32_t viewHeight = 720;
  float cameraDistance = 10.0f;
  float viewWidthMetres = 20.0f;
  int32_t partWidth = 640;
  int32_t partHeight = 360;
};

struct GraphicKey {
  float x = 0.0f, y = 0.0f;  // written as s32 below version 5
  float magnificationX = 1.0f, magnificationY = 1.0f;
  float rotationX = 0.0f, rotationY = 0.0f, rotationZ = 0.0f;
  int32_t addColor[3] = {0, 0, 0};
  int32_t mulColor[3] = {255, 255, 255};
  int32_t alpha = 255;
  int32_t area[4] = {0, 0, 0, 0};
  int32_t drawFilter = 0;
  int32_t textureFiltering = 1;  // version 9 on
  int32_t originX = 0, originY = 0;
  int32_t originMode = 1;  // version 8 on
  int32_t verticalFlip = 0, horizontalFlip = 0;
};

struct ScriptKey {
  int32_t frame = 0;
  std::optional<uint32_t> jump;
  bool stop = false;
  std::optional<std::string> label;
  std::vector<uint32_t> otherTags;  // unknown commands written before the end tag
};

struct Layer {
  std::string name;
  std::string item;
  int32_t type = 3;
  int32_t start = 0;
  std::optional<int32_t> frameCount;  // default: the number of graphic keys (others: 1)
  std::vector<GraphicKey> keys;       // graphic layers
  std::vector<int32_t> soundFrames;   // sound layers
  std::vector<ScriptKey> scripts;     // script layers
  std::optional<uint32_t> keyCountField;  // sound and script layers: count written instead
};

struct Timeline {
  std::vector<Layer> layers;
  std::optional<uint32_t> layerCountField;
};

struct StopMotion {
  std::string base;
  int32_t framesPerImage = 1;
  int32_t playback = 0;
};

// Every emitter field, in record order; fields an older version lacks are not written.
struct Emitter {
  std::string image;
  int32_t anchorMode = 5;
  int32_t shape = 1;
  float shapeA = 2.0f, shapeB = 1.0f;
  int32_t count = 40, lifetime = 30;
  float sizeStart = 1.0f;
  float sizeBlock[11] = {0.1f, 2.0f, 0.2f, 1.0f, 0.0f, 1.5f, 0.0f, 1.0f, 0.0f, 1.5f, 0.0f};  // V0: first 5 used
  int32_t sizeSameRandom = 1;
  int32_t directionMode = 1;
  float direction[3] = {0.0f, 1.0f, 0.0f};
  float spread = 30.0f;
  int32_t stateMode = 0;
  int32_t positionInherit = 1, originInherit = 0;
  int32_t inherit[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  float speed = 3.0f, acceleration = -0.5f, extraTravel = 0.25f, extraTravelCurve = 2.0f, speedRandom = 10.0f;
  int32_t gravity = 1;
  float mass = 2.0f, airResistance = 0.5f;
  int32_t turnAlong = 1;
  float rotationXStart = 0.0f;
  float rotationBlock[11] = {5.0f, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 360.0f, 0.0f};  // V0: first 5
  int32_t rotationSameRandom = 0;
  int32_t fadeIn = 5, fadeOut = 10, drawFilter = 1, seed = 1234, pathMode = 1;
  float control[3] = {1.0f, 2.0f, 0.0f};
  std::string controlImage;
};

struct Entry {
  std::string name;
  uint32_t type = 2;
  Bytes data;  // as it is in the file before scrambling (types 6 and 7 are scrambled on write)
  std::optional<int32_t> sizeField;
};

struct AtlasRect {
  std::string name;
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct Atlas {
  Bytes image;  // encoded picture; empty for an atlas without one
  std::vector<AtlasRect> rects;
  std::optional<int32_t> imageSizeField;
};

// Records.
Bytes PaddedString(const std::string& text);
Bytes TimelineRecord(const Timeline& timeline, int32_t version);
// The payload of "MTLC" and of timeline entries: packed with a raw-size word from version 4.
Bytes TimelinePayload(const Timeline& timeline, int32_t version);
Bytes StopMotionRecord(const StopMotion& stopMotion);
Bytes EmitterRecord(const Emitter& emitter, int32_t version);

// Entry helpers.
Entry ImageEntry(const std::string& name, const Bytes& picture, int32_t version, int32_t mipmap = 0);
Entry SoundEntry(const std::string& name, const Bytes& sound);
Entry TimelineEntry(const std::string& name, const Timeline& timeline, int32_t version);
Entry StopMotionEntry(const std::string& name, const StopMotion& stopMotion);
Entry EmitterEntry(const std::string& name, const Emitter& emitter, int32_t version);

// Chunk payloads.
Bytes HeaderPayload(const Header& header);
Bytes LibraryPayload(const std::vector<Entry>& entries, bool scrambled);
Bytes AtlasPayload(const std::vector<Atlas>& atlases);

class FlatWriter {
public:
  FlatWriter& Chunk(const std::string& tag, const Bytes& payload, std::optional<uint32_t> sizeField = {});
  FlatWriter& Head(const Header& header) { return Chunk("FLAT", HeaderPayload(header)); }
  FlatWriter& Scramble() { return Chunk("ELNA", {}); }
  FlatWriter& Main(const Timeline& timeline, int32_t version) { return Chunk("MTLC", TimelinePayload(timeline, version)); }
  FlatWriter& Library(const std::vector<Entry>& entries, bool scrambled) { return Chunk("LIBL", LibraryPayload(entries, scrambled)); }
  FlatWriter& Atlases(const std::vector<Atlas>& atlases) { return Chunk("TALT", AtlasPayload(atlases)); }
  FlatWriter& Raw(const Bytes& bytes);
  Bytes Take() { return std::move(m_bytes); }

private:
  Bytes m_bytes;
};

// Whether a header of this layout and version (with or without "ELNA") scrambles.
bool Scrambles(const Header& header, bool elna);

// A complete flat of the version: an atlas (a 32 x 32 PNG, rectangles "atlas\a.png" and
// "atlas\b.png"), a library (BMP image "img\bg.bmp" with mipmaps, stop-motion pictures
// "walk.png" and "walk_01.png", sound "se\hit", timeline "sub", stop motion "anim\walk",
// emitter "fx\spark") and a main timeline with a graphic layer (frames 2..4), a sound
// layer (frames 0 and 3) and a script layer (label "loop" at 1, jump to 0 and stop at 4).
Bytes SampleFlat(const Header& header, bool elna);

// The fuzz seeds of "flat_file": the sample in every header layout, version and
// scramble switch the tests use, and a few damaged ones (names begin with "bad").
seeds::SeedFiles FlatSeeds();

}  // namespace testsupport::flat
