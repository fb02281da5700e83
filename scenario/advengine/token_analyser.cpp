#include "scenario/advengine/token_analyser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/text/encoding.h"

namespace advengine {

using namespace token_bytes;

namespace {


static_assert(std::endian::native == std::endian::little, "the first byte of eight is the lowest");
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;

// The high bit of each of the eight bytes that equals `byte`. Adding 0x7F to a byte's low
// seven bits never carries into the next byte, so the marks are exact.
inline uint64_t BytesEqual(uint64_t eight, uint8_t byte)
{
  const uint64_t x = eight ^ (0x0101010101010101u * byte);
  return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
}

inline uint64_t LineBreaks(uint64_t eight) { return BytesEqual(eight, '\n'); }

// How many of the eight bytes come before the first marked one (8: none is marked).
inline size_t Unmarked(uint64_t marks) { return marks == 0 ? 8 : size_t(std::countr_zero(marks)) / 8; }

inline uint64_t Load8(const uint8_t* p)
{
  uint64_t eight;
  std::memcpy(&eight, p, 8);
  return eight;
}

// What a byte does inside a text quoted by `quote`: goes on as one character, starts a
// double-byte one, or stops the run (the quote, a line break or a backslash).
enum : uint8_t { kQuotedGoesOn, kQuotedLead, kQuotedStop };
struct CQuotedBytes {
  uint8_t in[2][256] = {};  // by quote: '"', then '\''
  constexpr CQuotedBytes()
  {
    for (int q = 0; q < 2; ++q) {
      const int quote = q == 0 ? '"' : '\'';
      for (int c = 0; c < 256; ++c) {
        in[q][c] = platform::text::IsConverterLeadByte(uint8_t(c))            ? kQuotedLead
                   : c == quote || c == '\r' || c == '\n' || c == '\\' ? kQuotedStop
                                                                         : kQuotedGoesOn;
      }
    }
  }
  constexpr const uint8_t* operator[](char quote) const { return in[quote == '"' ? 0 : 1]; }
};
constexpr CQuotedBytes kQuotedBytes;


// The eight bytes from `p`, of which only the first `n` (1 to 7) are kept, the others 0.
inline uint64_t FirstBytes(const uint8_t* p, size_t n) { return Load8(p) & ((uint64_t{1} << (8 * n)) - 1); }


}  // namespace

// Scenario text is shown text: the wide lead-byte range applies.
bool IsLeadByte(uint8_t c) { return platform::text::IsConverterLeadByte(c); }

CTokenAnalyser::CTokenAnalyser(const char* begin, const char* end)
    : m_text(reinterpret_cast<const uint8_t*>(begin)), m_size(begin && end > begin ? size_t(end - begin) : 0)
{
}

bool CTokenAnalyser::IsEnd()
{
  const bool end = GetToken().kind == kTokenEnd;
  UngetToken();
  return end;
}

CToken CTokenAnalyser::GetToken()
{
  SPooledToken token;
  m_text1.clear();
  ReadToken(token, m_text1);
  return {token.kind, m_text1, token.line, token.column};
}

bool CTokenAnalyser::BeginToken(SPooledToken& token, bool locate)
{
  m_lastStart = m_pos;
  if (m_pos < m_size && kSkipStart[m_text[m_pos]]) SkipBlanksAndComments();
  m_tokenStart = m_pos;
  if (locate) Locate(m_pos, token);
  if (m_pos >= m_size) {
    token.kind = kTokenEnd;
    return false;
  }
  return true;
}

int CTokenAnalyser::SkipUnquoted(uint8_t c, size_t& textEnd)
{
  const int8_t start = kTokenStart[c];
  if (start > 0) {
    textEnd = ++m_pos;
    return start;
  }
  if (start == kStartsNumber) return SkipNumber(textEnd);
  if (start == kStartsSlash) {
    // A slash that starts no comment ends names but begins no token of its own: it is
    // read as a one-byte name, which no statement accepts.
    ++m_pos;
  } else {
    SkipName();
  }
  textEnd = m_pos;
  return kTokenName;
}

void CTokenAnalyser::ReadToken(SPooledToken& token, std::string& texts)
{
  token.offset = static_cast<uint32_t>(texts.size());
  if (!BeginToken(token)) return;
  const uint8_t c = m_text[m_pos];
  if (c == '"' || c == '\'') {
    token.kind = ReadQuoted(texts, char(c));
    return;
  }
  size_t end = 0;
  token.kind = SkipUnquoted(c, end);
  texts.append(reinterpret_cast<const char*>(m_text + m_tokenStart), end - m_tokenStart);
}

std::string_view CTokenAnalyser::ReadOtherTokenText(SPooledToken& token, std::string& escaped)
{
  const uint8_t c = m_text[m_pos];
  if (c == '"' || c == '\'') {
    const size_t start = m_pos;
    size_t end = 0;
    const bool plain = SkipPlainQuoted(char(c), end);
    if (plain) {
      token.kind = c == '"' ? kTokenString : kTokenMessage;
      return {reinterpret_cast<const char*>(m_text + start + 1), end - start - 1};
    }
    // The text up to the escaped quote as it stands, then the rest read as a copy.
    escaped.assign(reinterpret_cast<const char*>(m_text + start + 1), end - start - 1);
    m_pos = end;
    token.kind = ReadQuotedRest(escaped, char(c));
    return escaped;
  }
  size_t end = 0;
  token.kind = SkipUnquoted(c, end);
  return {reinterpret_cast<const char*>(m_text + m_tokenStart), end - m_tokenStart};
}

bool CTokenAnalyser::SkipPlainQuoted(char quote, size_t& textEnd)
{
  // The walk of ReadQuoted without copying: a backslash takes the character after it
  // along, whatever it is, unless that is the quote.
  const uint8_t* const text = m_text;
  const size_t size = m_size;
  const uint8_t* const kinds = kQuotedBytes[quote];
  size_t p = m_pos + 1;
  while (p < size) {
    const uint8_t b = text[p];
    const uint8_t kind = kinds[b];
    if (kind == kQuotedGoesOn) {
      ++p;
      continue;
    }
    if (kind == kQuotedLead) {
      p = std::min(p + 2, size);
      continue;
    }
    if (b == uint8_t(quote)) {
      textEnd = p;
      m_pos = p + 1;
      return true;
    }
    if (b == '\r' || b == '\n') break;
    // A backslash.
    if (p + 1 < size && text[p + 1] == uint8_t(quote)) {
      textEnd = p;
      return false;
    }
    ++p;
    if (p < size) p = std::min(p + (IsLeadByte(text[p]) ? 2 : 1), size);
  }
  textEnd = p;
  m_pos = p;
  return true;
}

// The walks below keep the position in a local: the text's bytes may alias any member,
// so a member position would be stored and loaded again at every byte.
void CTokenAnalyser::SkipBlanksAndComments()
{
  const uint8_t* const text = m_text;
  const size_t size = m_size;
  size_t pos = m_pos;
  while (pos < size) {
    const uint8_t c = text[pos];
    if (c == ' ' && size - pos >= 8) {
      // A run of spaces eight at a time (the first byte is one).
      pos += Unmarked(Load8(text + pos) ^ 0x2020202020202020u);
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == 0x81 && IsFullWidthSpace(text + pos, text + size)) {
      pos += 2;
      continue;
    }
    if (c != '/' && c != '#' && c != '.') break;
    m_pos = pos;
    if (!SkipComment()) break;
    pos = m_pos;
  }
  m_pos = pos;
}

bool CTokenAnalyser::SkipComment()
{
  const uint8_t c = m_text[m_pos];
  const uint8_t next = m_pos + 1 < m_size ? m_text[m_pos + 1] : 0;
  if ((c == '/' && next == '/') || (c == '#' && next == '#')) {
    SkipLine();
    return true;
  }
  if (c == '/' && next == '*') {
    SkipBlockComment();
    return true;
  }
  if (c == '.' && (m_pos == 0 || m_text[m_pos - 1] == '\n' || m_text[m_pos - 1] == 0)) {
    SkipLine();
    return true;
  }
  return false;
}

void CTokenAnalyser::SkipLine()
{
  const uint8_t* const text = m_text;
  const size_t size = m_size;
  size_t pos = m_pos;
  // Eight one-byte characters at a time, up to eight with a line break or a byte above
  // 0x7F (which may be a lead byte, whose second byte is no line break).
  while (size - pos >= 8) {
    const uint64_t eight = Load8(text + pos);
    if ((eight & ~kLow7) != 0) break;
    if (const uint64_t breaks = LineBreaks(eight)) {
      m_pos = pos + Unmarked(breaks) + 1;
      return;
    }
    pos += 8;
  }
  while (pos < size) {
    const uint8_t c = text[pos];
    pos += IsLeadByte(c) ? 2 : 1;
    if (c == '\n') break;
  }
  m_pos = std::min(pos, size);
}

void CTokenAnalyser::SkipBlockComment()
{
  const uint8_t* const text = m_text;
  const size_t size = m_size;
  size_t pos = m_pos + 2;
  int depth = 1;
  int previous = -1;
  while (pos < size) {
    if (size - pos >= 8) {
      // Bytes that are no slash, no star and below 0x80 change nothing but the byte
      // before the next one, which then is neither a slash nor a star.
      const uint64_t eight = Load8(text + pos);
      const size_t plain = Unmarked((eight & ~kLow7) | BytesEqual(eight, '/') | BytesEqual(eight, '*'));
      if (plain > 0) {
        pos += plain;
        previous = -1;
        continue;
      }
    }
    const uint8_t c = text[pos];
    if (IsLeadByte(c)) {
      pos += 2;
      previous = -1;
      continue;
    }
    ++pos;
    if (c == '/' && previous == '*') {
      previous = -1;
      if (--depth == 0) {
        m_pos = pos;
        return;
      }
    } else if (c == '*' && previous == '/') {
      previous = -1;
      ++depth;
    } else {
      previous = c;
    }
  }
  m_pos = size;
}


void CTokenAnalyser::CountLinesTo(size_t at)
{
  const uint8_t* const text = m_text;
  size_t p = m_countedTo;
  int line = m_countedLine;
  size_t lineStart = m_countedLineStart;
  // A mark's byte is a line break; the last mark of eight bytes is the last break there.
  auto count = [&](uint64_t breaks) {
    if (breaks == 0) return;
    lineStart = p + size_t(63 - std::countl_zero(breaks)) / 8 + 1;
    for (; breaks != 0; breaks &= breaks - 1) ++line;
  };
  for (; at - p >= 8; p += 8) count(LineBreaks(Load8(text + p)));
  if (p < at) {
    if (m_size - p >= 8) {
      count(LineBreaks(FirstBytes(text + p, at - p)));
    } else {
      for (; p < at; ++p) {
        if (text[p] == '\n') {
          ++line;
          lineStart = p + 1;
        }
      }
    }
  }
  m_countedTo = at;
  m_countedLine = line;
  m_countedLineStart = lineStart;
}

void CTokenAnalyser::FindLine(size_t at, int& line, size_t& lineStart)
{
  if (!m_lineStartsMade) {
    m_lineStartsMade = true;
    for (size_t i = 0; i < m_size; ++i) {
      if (m_text[i] == '\n') m_lineStarts.push_back(i + 1);
    }
  }
  const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
  line = int(after - m_lineStarts.begin()) + 1;
  lineStart = after == m_lineStarts.begin() ? 0 : *(after - 1);
}

void CTokenAnalyser::Locate(size_t at, SPooledToken& token)
{
  // Lines are counted on from where the last token was located, so every byte is looked
  // at about once; a token before that point is found among the line starts.
  int line = 1;
  size_t p = 0;
  if (at >= m_countedTo) {
    CountLinesTo(at);
    line = m_countedLine;
    p = m_countedLineStart;
  } else {
    FindLine(at, line, p);
  }
  int column = 1;
  // Counting on from the last token of the same line gives the same walk as counting
  // from the line's start: the hint is a position that walk reached.
  if (line == m_hintLine && m_hintPos >= p && m_hintPos <= at) {
    p = m_hintPos;
    column = m_hintColumn;
  }
  // Eight bytes below 0x80 at once while they last: none is a lead byte, so each is a
  // column; then a character at a time.
  while (at - p >= 8 && (Load8(m_text + p) & ~kLow7) == 0) {
    p += 8;
    column += 8;
  }
  if (p < at && at - p < 8 && m_size - p >= 8 && (FirstBytes(m_text + p, at - p) & ~kLow7) == 0) {
    column += int(at - p);
    p = at;
  }
  while (p < at) {
    p += IsLeadByte(m_text[p]) ? 2 : 1;
    ++column;
  }
  m_hintPos = p;
  m_hintLine = line;
  m_hintColumn = column;
  token.line = line;
  token.column = column;
}

int CTokenAnalyser::SkipNumber(size_t& textEnd)
{
  bool point = false;
  const uint8_t* const text = m_text;
  const size_t size = m_size;
  size_t pos = m_pos;
  while (pos < size) {
    const uint8_t c = text[pos];
    if (c >= '0' && c <= '9') {
      ++pos;
    } else if (c == '.' && !point) {
      point = true;
      ++pos;
    } else {
      break;
    }
  }
  m_pos = pos;
  // An "f" after a real is read but is no part of its text.
  textEnd = m_pos;
  if (point && m_pos < m_size && m_text[m_pos] == 'f') {
    const size_t after = m_pos + 1;
    const bool delimited =
        after >= m_size || kDelimiter[m_text[after]] || IsFullWidthSpace(m_text + after, m_text + m_size);
    if (delimited) ++m_pos;
  }
  return point ? kTokenReal : kTokenInteger;
}

int CTokenAnalyser::ReadQuoted(std::string& out, char quote)
{
  ++m_pos;
  return ReadQuotedRest(out, quote);
}

int CTokenAnalyser::ReadQuotedRest(std::string& out, char quote)
{
  const int kind = quote == '"' ? kTokenString : kTokenMessage;
  // Copies one character (both bytes of a double-byte one, as far as the text goes).
  auto copyCharacter = [&] {
    const size_t n = IsLeadByte(m_text[m_pos]) ? 2 : 1;
    const size_t take = std::min(n, m_size - m_pos);
    out.append(reinterpret_cast<const char*>(m_text + m_pos), take);
    m_pos += take;
  };
  while (m_pos < m_size) {
    const uint8_t c = m_text[m_pos];
    if (c == uint8_t(quote)) {
      ++m_pos;
      return kind;
    }
    if (c == '\r' || c == '\n') return kind;
    if (c == '\\') {
      if (m_pos + 1 < m_size && m_text[m_pos + 1] == uint8_t(quote)) {
        out += quote;
        m_pos += 2;
        continue;
      }
      out += '\\';
      ++m_pos;
      if (m_pos < m_size) copyCharacter();
      continue;
    }
    // A run of plain characters at once: up to a quote, a line break or a backslash that
    // is no second byte of a double-byte character.
    const size_t start = m_pos;
    size_t p = m_pos;
    const uint8_t* const kinds = kQuotedBytes[quote];
    while (p < m_size) {
      const uint8_t kind = kinds[m_text[p]];
      if (kind == kQuotedStop) break;
      p += kind == kQuotedLead ? 2 : 1;
    }
    m_pos = std::min(p, m_size);
    out.append(reinterpret_cast<const char*>(m_text + start), m_pos - start);
  }
  return kind;
}

}  // namespace advengine
