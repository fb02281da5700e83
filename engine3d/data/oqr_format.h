#pragma once
// The OQR 3D archive ("Data\3DData.red") as the game's build tools write it. The loader
// and the test-side writer both take their constants from here; stored archives rely on
// them, so they never change.
//
// Header: "OQR\0", u32 version (0-2), i32 entry count. Then one index record per entry:
// i32 offset, i32 size, i32 type, the name (zero-ended) and, in version 2, the alias
// (zero-ended). From version 1 every byte of a name or alias, its terminating zero
// included, is stored plus kNameScramble (mod 256) and the result ended by a plain zero.
// The scramble only hides names; it protects nothing.
//
// A type-0 entry's data block: "ZLB\0", u32 block version 0, i32 inflated size, i32
// stored size, then the zlib stream. Types 1 and 2 are `size` bytes stored as they are.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine3d::data::oqr {

inline constexpr std::string_view kSignature = "OQR";
inline constexpr uint32_t kLatestVersion = 2;
inline constexpr uint8_t kNameScramble = 0x03;

inline constexpr std::string_view kBlockTag = "ZLB";
inline constexpr uint32_t kBlockVersion = 0;

inline constexpr size_t kHeaderSize = 12;
inline constexpr size_t kBlockHeaderSize = 16;
// The three ints of an index record; its name (and alias) follow.
inline constexpr size_t kRecordFixedSize = 12;

enum EEntryType : int32_t { kZlibBlock = 0, kStored = 1, kStoredAlt = 2 };

}  // namespace engine3d::data::oqr
