#pragma once
// Number and text conversions and the Shift-JIS aware replace-all.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The first number of the text after leading white space (text after it is ignored);
// false, out untouched, when there is none. Values beyond 32 bits wrap.
bool StringToInt(const char* text, int& out);
bool StringToInt(const std::string& text, int& out);
bool StringToFloat(const char* text, float& out);
bool StringToFloat(const std::string& text, float& out);

// "%d" and "%f" (six digits after the point).
std::string IntToString(int value);
std::string FloatToString(float value);

using ReplacePair = std::pair<std::string_view, std::string_view>;

// Applies each pair (search, replacement) to the whole text in list order. A match
// never starts on the trail byte of a Shift-JIS character, so a character whose trail
// byte is '\\' is left alone. A pair with an empty search text changes nothing.
std::string ReplaceAll(std::string_view text, std::initializer_list<ReplacePair> pairs);
std::string ReplaceAll(std::string_view text, const ReplacePair* pairs, size_t count);
std::string ReplaceAll(std::string_view text, const std::vector<std::pair<std::string, std::string>>& pairs);
