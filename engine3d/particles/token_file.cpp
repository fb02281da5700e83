#include "engine3d/particles/token_file.h"

#include <charconv>

#include "foundation/format/string_functions.h"
#include "platform/text/encoding.h"

namespace engine3d::particles {

namespace {

bool IsTokenLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsTokenDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsTokenBlank(uint8_t c) { return c <= 0x20 || c == 0x7F; }
bool IsLead(uint8_t c) { return platform::text::IsSjisLeadByte(c); }
bool IsSymbol(uint8_t c)
{
  switch (c) {
    case '(': case ')': case '*': case '+': case ',': case '/': case '=': case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CTokenFile::Fail(int& kind, size_t position)
{
  m_reader.Seek(position, "token");
  kind = kError;
  return false;
}

// The line after a comment start: up to and including the next line feed, double-byte
// characters taken as pairs (a pair cut by the end stops at the end). Returns the position
// after the line feed, or Size() when there is none (found = false).
static size_t SkipLine(const fileimage::CByteReader& reader, size_t p, bool& found)
{
  const std::span<const uint8_t> bytes = reader.Bytes();
  const size_t n = bytes.size();
  found = false;
  while (p < n) {
    const uint8_t c = bytes[p];
    if (c == '\n') {
      found = true;
      return p + 1;
    }
    p += IsLead(c) && n - p >= 2 ? 2 : 1;
  }
  return n;
}

bool CTokenFile::SkipBlanks()
{
  size_t p = m_reader.Position();
  const size_t n = Size();
  while (p < n) {
    const uint8_t c = At(p);
    if (IsTokenBlank(c)) {
      ++p;
    } else if (c == '/' && n - p >= 2 && At(p + 1) == '/') {
      bool found = false;
      p = SkipLine(m_reader, p + 2, found);
    } else {
      break;
    }
  }
  m_reader.Seek(p, "blanks");
  return p < n;
}

size_t CTokenFile::WordLength(size_t from, bool& error) const
{
  const size_t n = Size();
  size_t p = from;
  while (p < n) {
    const uint8_t c = At(p);
    if (IsLead(c)) {
      if (n - p < 2) {
        error = true;
        return p - from;
      }
      p += 2;
    } else if (IsTokenLetter(c) || IsTokenDigit(c)) {
      ++p;
    } else {
      break;
    }
  }
  return p - from;
}

bool CTokenFile::GetToken(std::string& text, int& kind)
{
  text.clear();
  for (;;) {
    if (!SkipBlanks()) {
      kind = kEnd;
      return false;
    }
    const size_t start = m_reader.Position();
    const size_t n = Size();
    const uint8_t c = At(start);
    if (c == ';') {
      bool found = false;
      const size_t after = SkipLine(m_reader, start + 1, found);
      m_reader.Seek(after, "comment");
      if (!found) {
        kind = kError;
        return false;
      }
      continue;
    }
    size_t length = 0;
    if (IsTokenLetter(c) || IsLead(c)) {
      bool error = false;
      length = WordLength(start, error);
      if (error || length > kMaxToken) return Fail(kind, start);
      kind = kWord;
    } else if (IsTokenDigit(c) || c == '-') {
      bool dot = false;
      size_t p = start + 1;
      while (p < n) {
        const uint8_t d = At(p);
        if (d == '.' && !dot) {
          dot = true;
        } else if (!IsTokenDigit(d)) {
          break;
        }
        ++p;
      }
      length = p - start;
      if (length > kMaxToken) return Fail(kind, start);
      kind = dot ? kReal : kInteger;
    } else if (c == '"') {
      size_t p = start + 1;
      while (p < n && At(p) != '"') {
        if (IsLead(At(p))) {
          if (n - p < 2) break;  // the pair would reach past the end: unterminated
          p += 2;
        } else {
          ++p;
        }
      }
      if (p >= n || At(p) != '"') {
        m_reader.Seek(n, "string");
        kind = kError;
        return false;
      }
      const size_t inner = p - (start + 1);
      if (inner > kMaxToken) return Fail(kind, start);
      std::span<const uint8_t> bytes;
      m_reader.Skip(1, "quote");
      m_reader.Take(inner, bytes, "string");
      m_reader.Skip(1, "quote");
      text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      kind = kString;
      return true;
    } else if (IsSymbol(c)) {
      length = 1;
      kind = kSymbol;
    } else {
      return Fail(kind, start);
    }
    std::span<const uint8_t> bytes;
    m_reader.Take(length, bytes, "token");
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }
}

bool CTokenFile::MatchNext(std::string_view text)
{
  std::string token;
  int kind = kError;
  const size_t start = m_reader.Position();
  if (GetToken(token, kind) && token == text) return true;
  m_reader.Seek(start, "rewind");
  return false;
}

bool CTokenFile::GetInt(int32_t& value)
{
  std::string token;
  int kind = kError;
  if (!GetToken(token, kind) || kind != kInteger) return false;
  int scanned = 0;
  if (!StringToInt(token, scanned)) return false;
  value = scanned;
  return true;
}

bool CTokenFile::GetFloat(float& value)
{
  std::string token;
  int kind = kError;
  if (!GetToken(token, kind)) return false;
  if (kind == kInteger) {
    int scanned = 0;
    if (!StringToInt(token, scanned)) return false;
    value = static_cast<float>(scanned);
    return true;
  }
  if (kind != kReal) return false;
  // The decimal form without a locale: a comma decimal point must not change the files.
  const char* first = token.data();
  const char* last = first + token.size();
  float scanned = 0.0f;
  const auto [end, error] = std::from_chars(first, last, scanned, std::chars_format::fixed);
  if (error != std::errc() || end == first) return false;
  value = scanned;
  return true;
}

}  // namespace engine3d::particles
