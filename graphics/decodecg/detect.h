#pragma once
// Recognises a picture file by its signature; the first test that matches decides.
#include <cstddef>
#include <cstdint>

namespace decodecg {

// One of the CGKind values of contracts/graphics/cg_codec.h.
int DetectKind(const uint8_t* bytes, size_t size);

}  // namespace decodecg
