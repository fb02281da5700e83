/*
 * Formats values for dump lines and reads them back from definition nodes. The readers take a null
 * node as one without the key, so callers need no check of their own.
 */
#include "parts/sprites/dump_text.h"

#include <cstdio>

#include "foundation/common/path_text.h"
#include "foundation/common/string_wrapper.h"

namespace parts::sprites {

void AppendDumpLine(std::string& text, const std::string& prefix, const std::string& line)
{
  // Appends to what is there, so successive calls build up one dump. Strings must already be
  // escaped by the caller.
  text += prefix;
  text += line;
  text += "\r\n";
}

std::string FormatReal(float value)
{
  char text[512];  // "%f" of the largest float is 47 characters
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

std::string FormatArea(const SArea& a)
{
  // Four ints at their longest take 53 bytes with the terminator.
  char text[64];
  std::snprintf(text, sizeof text, "[%d, %d, %d, %d]", a.x, a.y, a.width, a.height);
  return text;
}

SArea ReadArea(IEXTreeReader* node, const char* key, bool* found)
{
  SArea a;
  IEXArrayReader* array = node ? node->GetArray(key) : nullptr;
  // Set before the early return, so a caller can tell a missing key from an array of zeros.
  if (found) *found = array != nullptr;
  if (!array) return a;
  a.x = array->GetInt(0, 0);
  a.y = array->GetInt(1, 0);
  a.width = array->GetInt(2, 0);
  a.height = array->GetInt(3, 0);
  return a;
}

std::string ReadString(IEXTreeReader* node, const char* key, const char* defaultValue)
{
  if (!node) return defaultValue;
  common::CStringWrapper out;
  node->GetString(&out, key, defaultValue);
  return out.Str();
}

int32_t ReadInt(IEXTreeReader* node, const char* key, int32_t defaultValue)
{
  return node ? node->GetInt(key, defaultValue) : defaultValue;
}

}  // namespace parts::sprites
