// "Int", "Float" and "String": text forms of number variables and character-wise edits
// of string variables. Character positions follow the Shift-JIS lead bytes, so a
// two-byte character is one character.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "foundation/common/interface.h"
#include "platform/text/encoding.h"
#include "vm/hll/libraries/table_dispatcher.h"
#include "vm/hll/libraries/vm_libraries.h"

namespace korv43vm::hll {

namespace sjistext {

namespace {

// Byte length of the character at i (1 for a lead byte that ends the text).
size_t CharBytes(const std::string& text, size_t i)
{
  // Bounding the pair by the text size keeps i plus the result within the text, so the walks below
  // never step past its end. i must be below the size on entry.
  return platform::text::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Byte offset of character n; npos when the text has fewer characters.
size_t OffsetOf(const std::string& text, int n)
{
  if (n < 0) return std::string::npos;
  size_t i = 0;
  for (int c = 0; c < n; ++c) {
    if (i >= text.size()) return std::string::npos;
    i += CharBytes(text, i);
  }
  // n equal to the character count gives npos too: "ab" with n = 2 leaves i at 2, the end. An
  // offset returned is the start of an existing character.
  return i < text.size() ? i : std::string::npos;
}

}  // namespace

int Length(const std::string& text)
{
  int n = 0;
  for (size_t i = 0; i < text.size(); i += CharBytes(text, i)) ++n;
  return n;
}

std::string Normalise(const std::string& text)
{
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = CharBytes(text, i);
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = n == 2 ? static_cast<unsigned char>(text[i + 1]) : 0;
    // The digit keeps its distance from 0x4F: the pair 0x82 0x51 becomes '0' + 2, which is '2'.
    if (n == 2 && a == 0x82 && b >= 0x4F && b <= 0x58)
      out += char('0' + (b - 0x4F));
    else if (n == 2 && a == 0x81 && b == 0x44)
      out += '.';
    else
      out.append(text, i, n);
    i += n;
  }
  return out;
}

int ToInt(const std::string& text)
{
  int v = 0;
  // sscanf skips leading white space and stops at the first character that cannot continue the
  // number, so "12ab" gives 12.
  return std::sscanf(Normalise(text).c_str(), "%d", &v) == 1 ? v : 0;
}

float ToFloat(const std::string& text)
{
  float v = 0.0f;
  return std::sscanf(Normalise(text).c_str(), "%f", &v) == 1 ? v : 0.0f;
}

// Gives a character index, not a byte offset, and compares at character starts so that a trail
// byte cannot match. In the bytes 0x83 0x41 0x41 the key "A" (0x41) is found at 1. An empty key
// gives 0, or -1 when the text is empty as well.
int Find(const std::string& text, const std::string& key)
{
  int chars = 0;
  for (size_t i = 0; i < text.size(); i += CharBytes(text, i), ++chars) {
    if (key.size() <= text.size() - i && text.compare(i, key.size(), key) == 0) return chars;
  }
  return -1;
}

std::string GetPart(const std::string& text, int start, int length)
{
  if (start < 0) start = 0;
  // Widened so that a large length cannot overflow int when start is added.
  long long end = static_cast<long long>(start) + length;
  size_t from = OffsetOf(text, start);
  if (from == std::string::npos) return {};
  // The sum is tested, not the length: start 0 with length -1 ends at -1 and takes the rest, while
  // start 2 with length -1 ends at 1 and gives an empty text.
  if (end < 0) return text.substr(from);
  if (end <= start) return {};
  size_t to = from;
  for (long long c = start; c < end && to < text.size(); ++c) to += CharBytes(text, to);
  return text.substr(from, to - from);
}

std::string PushBack(const std::string& text, int code)
{
  std::string out = text;
  // The low byte goes first, so a two-byte character has its lead byte in the low half: 0x4182
  // appends 0x82, then 0x41. A negative code adds its low byte alone.
  char low = static_cast<char>(code & 0xFF);
  if (low == '\0') return out;  // a zero byte would end the text here
  out += low;
  if (code > 255) {
    char high = static_cast<char>((code >> 8) & 0xFF);
    if (high != '\0') out += high;
  }
  return out;
}

// Walks from the front because a trail byte can have the value of a one-byte character or a lead
// byte, so the last byte alone does not tell where its character starts.
std::string PopBack(const std::string& text)
{
  size_t last = std::string::npos;
  for (size_t i = 0; i < text.size(); i += CharBytes(text, i)) last = i;
  return last == std::string::npos ? text : text.substr(0, last);
}

std::string Erase(const std::string& text, int position)
{
  size_t at = OffsetOf(text, position);
  if (at == std::string::npos) return text;
  std::string out = text;
  out.erase(at, CharBytes(text, at));
  return out;
}

}  // namespace sjistext

namespace {

std::string TextOf(IString* s) { return s ? std::string(s->Get()) : std::string(); }

void SetText(IString* s, const std::string& text)
{
  if (s) s->Set(text.c_str());
}

// The number arguments are read through their reference, so a value record works too.
std::string IntToString(int v) { return std::to_string(v); }

std::string FloatToString(float v, int digits)
{
  // Any negative count has no precision to give, so it formats as -1 does.
  if (digits < 0) digits = 6;
  // The first call measures and the second writes. The extra 1 in its size is for the terminator,
  // which lands on the string's own closing zero. With digits -1, 1.5 takes 8 characters,
  // "1.500000".
  int n = std::snprintf(nullptr, 0, "%.*f", digits, double(v));
  if (n <= 0) return {};  // never empty: at least one digit, "nan" or "inf"
  std::string out(size_t(n), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.*f", digits, double(v));
  return out;
}

int StringToInt(IString* s) { return sjistext::ToInt(TextOf(s)); }
float StringToFloat(IString* s) { return sjistext::ToFloat(TextOf(s)); }
int StringLength(IString* s) { return sjistext::Length(TextOf(s)); }
int StringByteLength(IString* s) { return int(TextOf(s).size()); }
bool StringEmpty(IString* s) { return TextOf(s).empty(); }
int StringFind(IString* s, std::string key) { return sjistext::Find(TextOf(s), key); }
std::string StringGetPart(IString* s, int start, int length) { return sjistext::GetPart(TextOf(s), start, length); }
// The edits work on a copy of the text and write the whole result back, so Set is never handed a
// pointer into the string it changes. With a null string the edit is dropped.
void StringPushBack(IString* s, int code) { SetText(s, sjistext::PushBack(TextOf(s), code)); }
void StringPopBack(IString* s) { SetText(s, sjistext::PopBack(TextOf(s))); }
void StringErase(IString* s, int position) { SetText(s, sjistext::Erase(TextOf(s), position)); }

constexpr TableRow kInt[] = {Row<&IntToString>(0, "IntToString")};
constexpr TableRow kFloat[] = {Row<&FloatToString>(0, "FloatToString")};
constexpr TableRow kString[] = {
    Row<&StringToInt>(0, "StringToInt"),     Row<&StringToFloat>(1, "StringToFloat"),
    Row<&StringLength>(2, "StringLength"),   Row<&StringByteLength>(3, "StringByteLength"),
    Row<&StringEmpty>(4, "StringEmpty"),     Row<&StringFind>(5, "StringFind"),
    Row<&StringGetPart>(6, "StringGetPart"), Row<&StringPushBack>(7, "StringPushBack"),
    Row<&StringPopBack>(8, "StringPopBack"), Row<&StringErase>(9, "StringErase"),
};
static_assert(RowsInPlace(kInt) && RowsInPlace(kFloat) && RowsInPlace(kString));
// RowsInPlace still holds when the last row is missing; the count catches that.
static_assert(std::size(kString) == 10);

}  // namespace

CHLLNativeValue* Int_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kInt, result, index, args);
}

CHLLNativeValue* Float_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kFloat, result, index, args);
}

CHLLNativeValue* String_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kString, result, index, args);
}

}  // namespace korv43vm::hll
