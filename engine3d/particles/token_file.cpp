#include "engine3d/particles/token_file.h"

#include <array>
#include <charconv>

#include "platform/text/encoding.h"

namespace engine3d::particles {

namespace {

// What a byte can start or continue.
enum ByteClass : uint8_t { kOther, kBlank, kLetter, kDigit, kLeadByte, kSymbolByte, kMinus, kQuote, kSemicolon, kSlash };

constexpr std::array<uint8_t, 256> MakeClasses()
{
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    uint8_t k = kOther;
    if (c <= 0x20 || c == 0x7F) k = kBlank;
    else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) k = kLetter;
    else if (c >= '0' && c <= '9') k = kDigit;
    else if (platform::text::IsSjisLeadByte(static_cast<unsigned char>(c))) k = kLeadByte;
    else if (c == '-') k = kMinus;
    else if (c == '"') k = kQuote;
    else if (c == ';') k = kSemicolon;
    else if (c == '/') k = kSlash;
    else if (c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == '=' || c == '[' || c == ']' || c == '{' || c == '}') k = kSymbolByte;
    classes[static_cast<size_t>(c)] = k;
  }
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

uint8_t ClassOf(uint8_t c) { return kClasses[c]; }

// The position after the rest of a comment line: up to and including the next line feed,
// double-byte characters taken as pairs (a pair cut by the end stops at the end); n when
// there is no line feed (found = false).
size_t SkipLine(const uint8_t* data, size_t n, size_t p, bool& found)
{
  found = false;
  while (p < n) {
    const uint8_t c = data[p];
    if (c == '\n') {
      found = true;
      return p + 1;
    }
    p += ClassOf(c) == kLeadByte && n - p >= 2 ? 2 : 1;
  }
  return n;
}

// The position after the blanks and "//" comments from p on (n at the end).
[[gnu::always_inline]] inline size_t SkipBlanks(const uint8_t* data, size_t n, size_t p)
{
  while (p < n) {
    const uint8_t k = ClassOf(data[p]);
    if (k == kBlank) {
      ++p;
    } else if (k == kSlash && n - p >= 2 && data[p + 1] == '/') {
      bool found = false;
      p = SkipLine(data, n, p + 2, found);
    } else {
      break;
    }
  }
  return p;
}

}  // namespace

bool CTokenFile::Fail(int& kind, size_t position)
{
  m_reader.Seek(position, "token");
  kind = kError;
  return false;
}

bool CTokenFile::GetToken(std::string& text, int& kind)
{
  std::string_view view;
  const bool ok = Next(view, kind);
  text.assign(view);
  return ok;
}

// One forward scan over the reader's bytes: every index is compared with the end before it
// is read, and the reader is moved over what was scanned.
bool CTokenFile::Next(std::string_view& text, int& kind)
{
  text = {};
  const uint8_t* const data = m_reader.Bytes().data();
  const size_t n = m_reader.Size();
  size_t p = m_reader.Position();
  for (;;) {
    p = SkipBlanks(data, n, p);
    if (p >= n) {
      m_reader.Seek(n, "blanks");
      kind = kEnd;
      return false;
    }
    const size_t start = p;
    switch (ClassOf(data[p])) {
      case kSemicolon: {
        bool found = false;
        p = SkipLine(data, n, p + 1, found);
        if (!found) return Fail(kind, n);
        continue;
      }
      case kLetter:
      case kLeadByte:
        while (p < n) {
          const uint8_t k = ClassOf(data[p]);
          if (k == kLeadByte) {
            if (n - p < 2) return Fail(kind, start);  // the pair would reach past the end
            p += 2;
          } else if (k == kLetter || k == kDigit) {
            ++p;
          } else {
            break;
          }
        }
        kind = kWord;
        break;
      case kDigit:
      case kMinus: {
        bool dot = false;
        for (++p; p < n; ++p) {
          const uint8_t c = data[p];
          if (c == '.' && !dot) {
            dot = true;
          } else if (ClassOf(c) != kDigit) {
            break;
          }
        }
        kind = dot ? kReal : kInteger;
        break;
      }
      case kQuote: {
        ++p;
        while (p < n && data[p] != '"') {
          if (ClassOf(data[p]) == kLeadByte) {
            if (n - p < 2) break;  // the pair would reach past the end: unterminated
            p += 2;
          } else {
            ++p;
          }
        }
        if (p >= n || data[p] != '"') return Fail(kind, n);
        const size_t inner = p - (start + 1);
        if (inner > kMaxToken) return Fail(kind, start);
        // Everything up to p was checked against the end above: one move of the reader.
        if (!m_reader.Skip(p + 1 - m_reader.Position(), "string")) return Fail(kind, start);
        text = std::string_view(reinterpret_cast<const char*>(data + start + 1), inner);
        kind = kString;
        return true;
      }
      case kSymbolByte:
      case kSlash:
        ++p;
        kind = kSymbol;
        break;
      default:
        return Fail(kind, start);
    }
    if (p - start > kMaxToken) return Fail(kind, start);
    if (!m_reader.Skip(p - m_reader.Position(), "token")) return Fail(kind, start);
    text = std::string_view(reinterpret_cast<const char*>(data + start), p - start);
    return true;
  }
}

bool CTokenFile::MatchNext(std::string_view text)
{
  const size_t start = m_reader.Position();
  // A symbol byte (not '/') after the blanks is always a token of its own: taken without
  // the full scan. Anything else goes the long way, which also sees a quoted string whose
  // text is the symbol.
  if (text.size() == 1 && ClassOf(static_cast<uint8_t>(text[0])) == kSymbolByte) {
    const uint8_t* const data = m_reader.Bytes().data();
    const size_t n = m_reader.Size();
    const size_t p = SkipBlanks(data, n, start);
    if (p < n && data[p] == static_cast<uint8_t>(text[0]) && m_reader.Skip(p + 1 - start, "symbol")) return true;
  }
  int kind = kError;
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
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  uint64_t m = 0;  // wraps only past 19 digits, which are refused below
  int digits = 0;
  for (; p < end && *p != '.'; ++p, ++digits) m = m * 10u + static_cast<uint64_t>(*p - '0');
  if (p == end) return false;
  ++p;  // the point
  // m and its count of decimals after the last non-zero decimal digit.
  uint64_t kept = m;
  int keptDecimals = 0;
  int decimals = 0;
  for (; p < end; ++p) {
    m = m * 10u + static_cast<uint64_t>(*p - '0');
    ++decimals;
    if (*p != '0') {
      kept = m;
      keptDecimals = decimals;
    }
  }
  digits += decimals;
  if (digits == 0 || digits > 18 || kept > (uint64_t{1} << 24) || keptDecimals > 10) return false;
  const float magnitude = static_cast<float>(kept) / kPowers[keptDecimals];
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
