#pragma once
// Constants of the ".opk" archive formats. Archives already written rely on every value
// here: readers and writers (runtime and test support) take them from this header only,
// and none may ever change.
#include <cstddef>
#include <cstdint>

namespace opkfactory::format {

inline constexpr char kSignature[4] = {'O', 'P', 'K', 'H'};
inline constexpr char kArchiveTag[8] = {'T', 'o', 'v', 'r', 'A', 'r', 'c', 'h'};

inline constexpr uint32_t kVersion2 = 2;
inline constexpr uint32_t kVersion3 = 3;
inline constexpr uint32_t kRebuiltWord = 1;  // any other value means "not rebuilt"

inline constexpr size_t kProbeSize = 20;
// Version 2: fixed header, then the table chunk's own 16-byte header, then its zlib data.
inline constexpr size_t kV2HeaderSize = 28;
inline constexpr size_t kV2ChunkHeaderSize = 16;
inline constexpr size_t kV2EntryFixedSize = 16;  // A, B, offset, size after the name
// Version 3: "OPKH" and the header length come before the bit-packed header.
inline constexpr size_t kV3PrefixSize = 8;

// Before every element of a version-3 sequence one generator output w chooses how many
// filler bits to skip; one further output is drawn and discarded.
constexpr uint32_t FillerRunLength(uint32_t w) { return 1 + (w & 7); }
inline constexpr uint32_t kMaxFillerRun = 8;

// A version-3 name character is its char-map byte XORed with this value. The compiled
// scenario char map uses the same value.
inline constexpr uint8_t kCharMapXor = 0xA7;

}  // namespace opkfactory::format
