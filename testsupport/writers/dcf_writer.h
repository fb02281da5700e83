#pragma once
// Writes difference pictures ("dcf ", "dfdl", "dcgd" chunks) for tests, fuzz seeds and
// benchmarks. Overrides build damaged shapes: another version, a stated unpacked size or
// flag count that disagrees with what follows, a tag changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::writers {

struct DcfLayout {
  std::string baseName;
  std::vector<uint8_t> flags;    // one per whole 16 x 16 tile, non-zero: from the base
  std::vector<uint8_t> picture;  // a complete picture file
  uint32_t version = 1;
  std::optional<uint32_t> nameLength;     // written instead of baseName.size()
  std::optional<uint32_t> flagCount;      // written instead of flags.size()
  std::optional<uint32_t> unpackedSize;   // written instead of the inflated size
  int droppedFlagBytes = 0;               // bytes cut from the end before packing
  std::optional<std::string> pictureTag;  // written instead of "dcgd"
};

std::vector<uint8_t> WriteDcf(const DcfLayout& layout);

// Flags for a picture of that size: every tile from the base when `all`, else none.
std::vector<uint8_t> TileFlags(int width, int height, bool all);

}  // namespace testsupport::writers
