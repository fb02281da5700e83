#include "engine3d/particles/token_file.h"

#include <charconv>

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
  m_reader.Skip(p - m_reader.Position(), "blanks");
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
  std::string_view view;
  const bool ok = Next(view, kind);
  text.assign(view);
  return ok;
}

bool CTokenFile::Next(std::string_view& text, int& kind)
{
  text = {};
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
      text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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
    text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }
}

bool CTokenFile::MatchNext(std::string_view text)
{
  int kind = kError;
  const size_t start = m_reader.Position();
  std::string_view token;
  // Most texts matched are one symbol: compare that without a call.
  if (Next(token, kind) && token.size() == text.size() && (text.size() == 1 ? token[0] == text[0] : token == text)) return true;
  m_reader.Seek(start, "rewind");
  return false;
}

// "%d" over an integer token ('-' and digits): false for a lone minus sign; beyond 32
// bits the value wraps.
static bool ScanInt(std::string_view token, int32_t& value)
{
  size_t i = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (negative) i = 1;
  if (i == token.size()) return false;
  uint32_t magnitude = 0;
  for (; i < token.size(); ++i) magnitude = magnitude * 10u + static_cast<uint32_t>(token[i] - '0');
  value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

// A real token whose digits, trailing zeros after the point dropped, make an integer m of at
// most 2^24 with k <= 10 digits after the point: m and 10^k are exact floats, so one
// division gives the correctly rounded value, the same as the full scan. False for any
// other token.
static bool ScanShortReal(std::string_view token, float& value)
{
  static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  size_t i = token.empty() || token[0] != '-' ? 0 : 1;
  const bool negative = i == 1;
  uint64_t m = 0;
  int decimals = -1;
  int digits = 0;
  for (; i < token.size(); ++i) {
    if (token[i] == '.') {
      decimals = 0;
      continue;
    }
    if (++digits > 18) return false;
    m = m * 10u + static_cast<uint64_t>(token[i] - '0');
    if (decimals >= 0) ++decimals;
  }
  if (digits == 0) return false;
  if (decimals < 0) decimals = 0;
  while (decimals > 0 && m % 10u == 0) {
    m /= 10u;
    --decimals;
  }
  if (m > (uint64_t{1} << 24) || decimals > 10) return false;
  const float magnitude = static_cast<float>(m) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

bool CTokenFile::GetInt(int32_t& value)
{
  int kind = kError;
  std::string_view token;
  if (!Next(token, kind) || kind != kInteger) return false;
  return ScanInt(token, value);
}

bool CTokenFile::GetFloat(float& value)
{
  int kind = kError;
  std::string_view token;
  if (!Next(token, kind)) return false;
  if (kind == kInteger) {
    int32_t scanned = 0;
    if (!ScanInt(token, scanned)) return false;
    value = static_cast<float>(scanned);
    return true;
  }
  if (kind != kReal) return false;
  if (ScanShortReal(token, value)) return true;
  // The decimal form without a locale: a comma decimal point must not change the files.
  float scanned = 0.0f;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), scanned, std::chars_format::fixed);
  if (error != std::errc() || end == token.data()) return false;
  value = scanned;
  return true;
}

}  // namespace engine3d::particles
