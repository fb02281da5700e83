/*
 * Parses numbers out of C strings, prints them through Format, and replaces substrings without
 * cutting a double-byte character in two. The std::string parsers forward to the pointer forms, so
 * an embedded zero byte ends the number text. ReplaceAll makes one ReplaceOne pass per pair over
 * the result of the pass before, so a later pair also sees inserted text: "a" to "b", then "b" to
 * "c", turns "a" into "c".
 */
#include "foundation/format/string_functions.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/format/format.h"
#include "platform/text/encoding.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The search text must not be empty: it would match everywhere with i never advancing. Both
// ReplaceAll loops skip such pairs.
std::string ReplaceOne(std::string_view text, std::string_view search, std::string_view replacement)
{
  std::string out;
  out.reserve(text.size());
  const size_t k = search.size();
  size_t i = 0;
  while (i < text.size()) {
    if (k <= text.size() - i && text.compare(i, k, search) == 0) {
      out.append(replacement);
      i += k;
      continue;
    }
    out += text[i];
    // Copying the trail byte along with its lead byte keeps the next comparison on a character
    // boundary. A lead byte that ends the text is copied alone.
    if (platform::text::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      out += text[i + 1];
      i += 2;
    } else {
      i += 1;
    }
  }
  return out;
}

}  // namespace

bool StringToInt(const char* text, int& out)
{
  if (!text) return false;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (*text < '0' || *text > '9') return false;
  // Unsigned arithmetic keeps overflow well defined: "4294967297" wraps to 1.
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<uint32_t>(*text - '0');
  out = static_cast<int>(negative ? 0u - value : value);
  return true;
}

bool StringToInt(const std::string& text, int& out) { return StringToInt(text.c_str(), out); }

bool StringToFloat(const char* text, float& out)
{
  if (!text) return false;
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  // strtof leaves end at the start when it converts nothing.
  if (end == text) return false;
  out = value;
  return true;
}

bool StringToFloat(const std::string& text, float& out) { return StringToFloat(text.c_str(), out); }

std::string IntToString(int value) { return Format("%d", value); }

std::string FloatToString(float value) { return Format("%f", value); }

std::string ReplaceAll(std::string_view text, const ReplacePair* pairs, size_t count)
{
  std::string current(text);
  for (size_t i = 0; i < count; ++i) {
    if (pairs[i].first.empty()) continue;
    current = ReplaceOne(current, pairs[i].first, pairs[i].second);
  }
  return current;
}

std::string ReplaceAll(std::string_view text, std::initializer_list<ReplacePair> pairs)
{
  return ReplaceAll(text, pairs.begin(), pairs.size());
}

std::string ReplaceAll(std::string_view text, const std::vector<std::pair<std::string, std::string>>& pairs)
{
  std::string current(text);
  for (const auto& [search, replacement] : pairs)
    if (!search.empty()) current = ReplaceOne(current, search, replacement);
  return current;
}
