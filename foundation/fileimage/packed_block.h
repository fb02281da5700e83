#pragma once
// Small save files of one shape: a signature string, a version, the block's size, the
// packed size, then the block as one level-9 zlib stream. The stores that use it keep
// their own block layouts; this holds the header checks and the inflate in one place.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fileimage {

// False when compression fails; `out` is then untouched.
bool WritePackedBlockFile(std::string_view signature, int32_t version, std::span<const uint8_t> block,
                          std::vector<uint8_t>& out);

// Empty: the header stores a zero block or packed size (a store with nothing in it).
enum class PackedBlockRead { Ok, Empty, Bad };

// Checks the header, caps the stored block size against what the stream could give and
// inflates to exactly that size. `what` names the file in the reader's failure text.
PackedBlockRead ReadPackedBlockFile(std::span<const uint8_t> bytes, std::string_view signature, int32_t version,
                                    const char* what, std::vector<uint8_t>& block);

}  // namespace fileimage
