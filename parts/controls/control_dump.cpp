/*
 * Writes int arrays and quoted strings as definition text and reads such values back from a tree
 * node, with a fallback for whatever is absent.
 */
#include "parts/controls/control_dump.h"

#include <cstdio>

#include "parts/sprites/dump_text.h"

namespace parts::controls {
namespace {

// The fallback works per element: a stored [7] read with the fallback {1, 2} gives 7 and 2. A null
// node or a missing array gives the whole fallback.
void ReadInts(IEXTreeReader* node, const char* key, int32_t* out, const int32_t* fallback, int32_t count)
{
  IEXArrayReader* array = node ? node->GetArray(key) : nullptr;
  for (int32_t i = 0; i < count; ++i) out[i] = array ? array->GetInt(i, fallback[i]) : fallback[i];
}

}  // namespace

std::string FormatPair(int32_t a, int32_t b)
{
  // The longest int takes 11 characters, so a pair needs at most 2 * 11 + 4 = 26 and the
  // terminator.
  char text[48];
  std::snprintf(text, sizeof text, "[%d, %d]", a, b);
  return text;
}

std::string FormatTriple(int32_t a, int32_t b, int32_t c)
{
  char text[64];
  std::snprintf(text, sizeof text, "[%d, %d, %d]", a, b, c);
  return text;
}

std::string StringLine(const char* key, const std::string& value)
{
  // Only the value is escaped; the key is written as it is.
  return std::string(key) + " = \"" + sprites::EscapeDumpString(value) + "\"";
}

void ReadPair(IEXTreeReader* node, const char* key, int32_t& a, int32_t& b, std::array<int32_t, 2> fallback)
{
  int32_t v[2];
  ReadInts(node, key, v, fallback.data(), 2);
  a = v[0];
  b = v[1];
}

void ReadTriple(IEXTreeReader* node, const char* key, int32_t& a, int32_t& b, int32_t& c,
                std::array<int32_t, 3> fallback)
{
  int32_t v[3];
  ReadInts(node, key, v, fallback.data(), 3);
  a = v[0];
  b = v[1];
  c = v[2];
}

void ReadQuad(IEXTreeReader* node, const char* key, std::array<int32_t, 4>& out, std::array<int32_t, 4> fallback)
{
  ReadInts(node, key, out.data(), fallback.data(), 4);
}

float ReadFloat(IEXTreeReader* node, const char* key, float fallback)
{
  return node ? node->GetFloat(key, fallback) : fallback;
}

// Any other stored number, such as 2 or -1, reads as off.
bool ReadFlag(IEXTreeReader* node, const char* key) { return sprites::ReadInt(node, key, 0) == 1; }

}  // namespace parts::controls
