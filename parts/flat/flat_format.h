#pragma once
// Constants of the ".flat" animation format. Files already written rely on every value
// here: the reader and the test-side writer take them from this header only, and none
// may ever change.
#include <cstddef>
#include <cstdint>

namespace parts::flat::format {

// Chunk tags: four bytes each, no terminator.
inline constexpr char kTagHeader[4] = {'F', 'L', 'A', 'T'};
inline constexpr char kTagMainTimeline[4] = {'M', 'T', 'L', 'C'};
inline constexpr char kTagLibrary[4] = {'L', 'I', 'B', 'L'};
inline constexpr char kTagAtlases[4] = {'T', 'A', 'L', 'T'};
inline constexpr char kTagScramble[4] = {'E', 'L', 'N', 'A'};
inline constexpr size_t kChunkHeaderSize = 8;

// The two header layouts, told apart by the payload size; other sizes are skipped.
inline constexpr uint32_t kHeaderLayout1Size = 32;
inline constexpr uint32_t kHeaderLayout2Size = 64;
inline constexpr size_t kHeaderLayout2Reserved = 28;

// Version gates.
inline constexpr int32_t kVersionImageMipmapWord = 1;   // image entries start with a mipmap word
inline constexpr int32_t kVersionEmitterLongBlocks = 1;  // emitter anchor mode, 11-float blocks
inline constexpr int32_t kVersionEmitterMore = 2;
inline constexpr int32_t kVersionEmitterPosition = 3;
inline constexpr int32_t kVersionPackedTimelines = 4;  // timeline payloads are zlib streams
inline constexpr int32_t kVersionFloatPositions = 5;
inline constexpr int32_t kVersionSameRandom = 6;
inline constexpr int32_t kVersionOriginMode = 8;
inline constexpr int32_t kVersionTextureFiltering = 9;
inline constexpr int32_t kVersionEmitterOrigin = 10;
inline constexpr int32_t kVersionScrambledHeader = 12;  // a layout-2 header from here on scrambles

// Layer types; any other type ends its record after the frame count.
inline constexpr int32_t kLayerGraphic = 3;
inline constexpr int32_t kLayerSound = 4;
inline constexpr int32_t kLayerScript = 5;

// Library entry types; others are accepted and ignored.
inline constexpr uint32_t kEntryImage = 2;
inline constexpr uint32_t kEntrySound = 4;
inline constexpr uint32_t kEntryTimeline = 5;
inline constexpr uint32_t kEntryStopMotion = 6;
inline constexpr uint32_t kEntryEmitter = 7;

// Script key commands.
inline constexpr uint32_t kScriptEnd = 0;
inline constexpr uint32_t kScriptJump = 1;
inline constexpr uint32_t kScriptStop = 2;
inline constexpr uint32_t kScriptLabel = 3;

// A graphic key record's size by version.
constexpr size_t GraphicKeySize(int32_t version)
{
  return version >= kVersionTextureFiltering ? 100 : version >= kVersionOriginMode ? 96 : 92;
}

// The smallest multiple of 4 not below n.
constexpr uint64_t Pad4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

// Name scrambling: library names, the data of stop-motion and emitter entries (when the
// file switches scrambling on) and atlas rectangle names (always) are stored XORed with
// this byte. It only keeps names from being read at a glance in a hex view; it is no
// protection of any kind and must never be treated as access control.
inline constexpr uint8_t kScrambleByte = 0x5B;

// The largest inflated timeline the reader accepts, beside the bound a stream of the
// stored size could give at all: a stored raw size is outside data.
inline constexpr uint32_t kMaxTimelineBytes = 64u << 20;

}  // namespace parts::flat::format
