/*
 * Decodes the game's blocks into sound rows, logs and part pictures. Each reader first empties its
 * result, then walks the block once in field order, and answers true only if every field could be
 * read and no byte is left over. After false the result can hold the items read before the
 * failure.
 */
#include "devtools/viewers/viewer_images.h"

#include "foundation/fileimage/analyser.h"

namespace viewers {

namespace {

// Counts are capped by what the block could hold, so nothing is reserved for a lie.
bool Count(fileimage::CFileImageAnalyser& in, uint32_t& count, size_t leastEach)
{
  // Multiplied in 64 bits so a huge count cannot wrap. With 26 bytes an entry and 100 bytes left,
  // a count of 3 passes (78) and 4 fails (104).
  return in.ReadUInt(count) && static_cast<uint64_t>(count) * leastEach <= in.GetRemaining();
}

}  // namespace

bool ReadSoundImage(const std::vector<uint8_t>& block, std::vector<SSoundRow>& rows)
{
  rows.clear();
  fileimage::CFileImageAnalyser in(block.data(), block.size());
  uint32_t count = 0;
  if (!Count(in, count, 26)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    SSoundRow row;
    uint32_t chain = 0;
    if (!in.ReadBool(row.lowLevel) || !in.ReadInt(row.id) || !in.ReadString(row.name) || !in.ReadInt(row.topGroup) ||
        !in.ReadBool(row.playing) || !in.ReadFloat(row.volume) || !in.ReadInt(row.position) ||
        !in.ReadInt(row.length) || !Count(in, chain, 4))
      return false;
    row.chain.resize(chain);
    for (int32_t& g : row.chain)
      if (!in.ReadInt(g)) return false;
    rows.push_back(std::move(row));
  }
  return in.IsEnd();
}

bool ReadLogImage(const std::vector<uint8_t>& block, std::vector<SLog>& logs)
{
  logs.clear();
  fileimage::CFileImageAnalyser in(block.data(), block.size());
  uint32_t count = 0;
  if (!Count(in, count, 2)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    SLog log;
    if (!in.ReadString(log.name) || !in.ReadString(log.text)) return false;
    logs.push_back(std::move(log));
  }
  return in.IsEnd();
}

bool ReadPartSprites(const std::vector<uint8_t>& block, SPartSprites& sprites)
{
  sprites = {};
  fileimage::CFileImageAnalyser in(block.data(), block.size());
  if (!in.ReadInt(sprites.version)) return false;
  for (std::vector<SPicture>& state : sprites.states) {
    uint32_t count = 0;
    if (!Count(in, count, 1)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      SPicture picture;
      uint8_t flag = 0;
      if (!in.ReadByte(flag)) return false;
      // An empty entry is still stored, with present false, so the pictures after it keep their
      // positions.
      if (flag) {
        if (!in.ReadInt(picture.width) || !in.ReadInt(picture.height) || picture.width < 0 || picture.height < 0)
          return false;
        // Both sides are known not to be negative, and even the two largest ones times 4 stay
        // below 2^64. A 10 x 5 picture needs 200 bytes; checking that against the bytes left
        // before the resize bounds the memory taken.
        const uint64_t bytes = static_cast<uint64_t>(picture.width) * static_cast<uint64_t>(picture.height) * 4;
        if (bytes > in.GetRemaining()) return false;
        picture.present = true;
        picture.pixels.resize(static_cast<size_t>(bytes));
        if (bytes && !in.ReadBytes(picture.pixels.data(), static_cast<int>(bytes))) return false;
      }
      state.push_back(std::move(picture));
    }
  }
  return in.IsEnd();
}

}  // namespace viewers
