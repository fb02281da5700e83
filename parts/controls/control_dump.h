#pragma once
// The definition-text pieces the control models share beyond the sprites' helpers: int
// pairs and colour triples written as arrays and read back unclamped (missing elements a fallback, 0 unless given),
// flags that are on only when stored as 1, and escaped string lines.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"

namespace parts::controls {

// "[%d, %d]" and "[%d, %d, %d]".
std::string FormatPair(int32_t a, int32_t b);
std::string FormatTriple(int32_t a, int32_t b, int32_t c);
// key + " = \"" + escaped value + "\"".
std::string StringLine(const char* key, const std::string& value);
// The first two or three ints of the array; a missing element or key reads the fallback.
void ReadPair(IEXTreeReader* node, const char* key, int32_t& a, int32_t& b, std::array<int32_t, 2> fallback = {});
void ReadTriple(IEXTreeReader* node, const char* key, int32_t& a, int32_t& b, int32_t& c,
                std::array<int32_t, 3> fallback = {});
void ReadQuad(IEXTreeReader* node, const char* key, std::array<int32_t, 4>& out, std::array<int32_t, 4> fallback = {});
float ReadFloat(IEXTreeReader* node, const char* key, float fallback);
// True only for a stored 1.
bool ReadFlag(IEXTreeReader* node, const char* key);

}  // namespace parts::controls
