#pragma once
// The definition-text helpers the sprites' dumps and loads share: escaped strings,
// one line per key, and the four-integer area arrays.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "parts/core/tree/dump_escape.h"
#include "parts/sprites/surface_area.h"

namespace parts::sprites {

// The parts' one string escaping (see parts/core/tree/dump_escape.h).
using core::EscapeDumpString;
// prefix + line + CR LF.
void AppendDumpLine(std::string& text, const std::string& prefix, const std::string& line);

// "%f"
std::string FormatReal(float value);
// "[%d, %d, %d, %d]"
std::string FormatArea(const SArea& area);
// The array's first four ints (missing elements 0); (0, 0, 0, 0) without the key. `found`
// tells whether the key was there.
SArea ReadArea(IEXTreeReader* node, const char* key, bool* found = nullptr);
// A string value; the default without a node or key.
std::string ReadString(IEXTreeReader* node, const char* key, const char* defaultValue);
int32_t ReadInt(IEXTreeReader* node, const char* key, int32_t defaultValue);

}  // namespace parts::sprites
