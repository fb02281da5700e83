#pragma once
// Where an edited text differs from the one before: the bytes both start with and the
// bytes both end with, compared a block at a time.
#include <cstddef>
#include <string_view>

namespace parts::sprites {

// The length of the longest start the two texts share.
size_t SharedPrefixLength(std::string_view a, std::string_view b);
// The length of the longest end the two texts share, at most `limit`.
size_t SharedSuffixLength(std::string_view a, std::string_view b, size_t limit);

}  // namespace parts::sprites
