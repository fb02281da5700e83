#pragma once
// What the viewer programs make of the blocks the game's bridges send: the sound rows, the
// logs and the pictures of a part's sprites, read through the bounds-checked reader. A
// block that ends early or claims more than it holds reads as false.
#include <cstdint>
#include <string>
#include <vector>

namespace viewers {

struct SSoundRow {
  bool lowLevel = false;
  int32_t id = 0;
  std::string name;
  int32_t topGroup = 0;
  bool playing = false;
  float volume = 0.0f;
  int32_t position = 0, length = 0;
  std::vector<int32_t> chain;
};
bool ReadSoundImage(const std::vector<uint8_t>& block, std::vector<SSoundRow>& rows);

struct SLog {
  std::string name, text;
};
bool ReadLogImage(const std::vector<uint8_t>& block, std::vector<SLog>& logs);

// One picture of a part's sprites (present false for an empty entry), 4 bytes a pixel.
struct SPicture {
  bool present = false;
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};
struct SPartSprites {
  int32_t version = 0;
  std::vector<SPicture> states[3];  // states 1 to 3
};
bool ReadPartSprites(const std::vector<uint8_t>& block, SPartSprites& sprites);

// Messages of the protocol.
inline constexpr uint32_t kPartsHello = 0x500, kPartsState = 0x501, kPartsSprites = 0x502, kPartsGoodbye = 0x503;
inline constexpr uint32_t kLogHello = 0x600, kLogGoodbye = 0x601, kLogImage = 0x602;
inline constexpr uint32_t kSoundHello = 0x700, kSoundGoodbye = 0x701, kSoundImage = 0x702;
// The largest block a viewer takes.
inline constexpr size_t kMaxBlock = 256u << 20;

}  // namespace viewers
