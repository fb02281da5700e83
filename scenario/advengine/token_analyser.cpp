#include "scenario/advengine/token_analyser.h"

#include <algorithm>
#include <string_view>

#include "platform/text/encoding.h"

namespace advengine {

namespace {

// Bytes that end a name and decide whether an "f" after a real belongs to it.
struct CDelimiters {
  bool is[256] = {};
  constexpr CDelimiters()
  {
    for (char c : std::string_view("\t\n\r \"'(),-./;[]{}")) is[uint8_t(c)] = true;
  }
  constexpr bool operator[](uint8_t c) const { return is[c]; }
};
constexpr CDelimiters kDelimiter;

int OneByteKind(uint8_t c)
{
  switch (c) {
  case '(': return kTokenOpenParen;
  case ')': return kTokenCloseParen;
  case ',': return kTokenComma;
  case '-': return kTokenMinus;
  case '.': return kTokenDot;
  case ';': return kTokenSemicolon;
  case '=': return kTokenEquals;
  case '[': return kTokenOpenBracket;
  case ']': return kTokenCloseBracket;
  case '{': return kTokenOpenBrace;
  case '}': return kTokenCloseBrace;
  default: return kTokenEmpty;
  }
}

}  // namespace

// Scenario text is shown text: the wide lead-byte range applies.
bool IsLeadByte(uint8_t c) { return platform::text::IsConverterLeadByte(c); }

bool IsFullWidthSpace(const uint8_t* p, const uint8_t* end) { return end - p >= 2 && p[0] == 0x81 && p[1] == 0x40; }

CTokenAnalyser::CTokenAnalyser(const char* begin, const char* end)
    : m_text(reinterpret_cast<const uint8_t*>(begin)), m_size(begin && end > begin ? size_t(end - begin) : 0)
{
  for (size_t i = 0; i < m_size; ++i) {
    if (m_text[i] == '\n') m_lineStarts.push_back(i + 1);
  }
}

bool CTokenAnalyser::IsEnd()
{
  const bool end = GetToken().kind == kTokenEnd;
  UngetToken();
  return end;
}

CToken CTokenAnalyser::GetToken()
{
  m_lastStart = m_pos;
  SkipBlanksAndComments();
  CToken token;
  Locate(m_pos, token);
  if (m_pos >= m_size) {
    token.kind = kTokenEnd;
    return token;
  }
  const uint8_t c = m_text[m_pos];
  if (IsLeadByte(c)) {
    ReadName(token);
  } else if (c == '"' || c == '\'') {
    ReadQuoted(token, char(c));
  } else if (int kind = OneByteKind(c)) {
    token.kind = kind;
    token.text.assign(1, char(c));
    ++m_pos;
  } else if (c >= '0' && c <= '9') {
    ReadNumber(token);
  } else if (c == '/') {
    // A slash that starts no comment ends names but begins no token of its own: it is
    // read as a one-byte name, which no statement accepts.
    token.kind = kTokenName;
    token.text.assign(1, '/');
    ++m_pos;
  } else {
    ReadName(token);
  }
  return token;
}

void CTokenAnalyser::SkipBlanksAndComments()
{
  const uint8_t* end = m_text + m_size;
  while (m_pos < m_size) {
    const size_t before = m_pos;
    SkipComment();
    while (m_pos < m_size) {
      const uint8_t c = m_text[m_pos];
      if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
        ++m_pos;
      } else if (IsFullWidthSpace(m_text + m_pos, end)) {
        m_pos += 2;
      } else {
        break;
      }
    }
    if (m_pos == before) break;
  }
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
  while (m_pos < m_size) {
    const uint8_t c = m_text[m_pos];
    m_pos += IsLeadByte(c) ? 2 : 1;
    if (c == '\n') break;
  }
  m_pos = std::min(m_pos, m_size);
}

void CTokenAnalyser::SkipBlockComment()
{
  m_pos += 2;
  int depth = 1;
  int previous = -1;
  while (m_pos < m_size) {
    const uint8_t c = m_text[m_pos];
    if (IsLeadByte(c)) {
      m_pos += 2;
      previous = -1;
      continue;
    }
    ++m_pos;
    if (c == '/' && previous == '*') {
      previous = -1;
      if (--depth == 0) return;
    } else if (c == '*' && previous == '/') {
      previous = -1;
      ++depth;
    } else {
      previous = c;
    }
  }
  m_pos = m_size;
}

void CTokenAnalyser::Locate(size_t at, CToken& token)
{
  const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
  const int line = int(after - m_lineStarts.begin()) + 1;
  size_t p = after == m_lineStarts.begin() ? 0 : *(after - 1);
  int column = 1;
  // Counting on from the last token of the same line gives the same walk as counting
  // from the line's start: the hint is a position that walk reached.
  if (line == m_hintLine && m_hintPos >= p && m_hintPos <= at) {
    p = m_hintPos;
    column = m_hintColumn;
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

void CTokenAnalyser::ReadName(CToken& token)
{
  token.kind = kTokenName;
  const uint8_t* end = m_text + m_size;
  const size_t start = m_pos;
  while (m_pos < m_size) {
    const uint8_t c = m_text[m_pos];
    if (IsLeadByte(c)) {
      if (IsFullWidthSpace(m_text + m_pos, end)) break;
      // A lead byte that ends the text stays in the name alone.
      m_pos = std::min(m_pos + 2, m_size);
      continue;
    }
    if (kDelimiter[c]) break;
    ++m_pos;
  }
  token.text.assign(reinterpret_cast<const char*>(m_text + start), m_pos - start);
}

void CTokenAnalyser::ReadNumber(CToken& token)
{
  const size_t start = m_pos;
  bool point = false;
  while (m_pos < m_size) {
    const uint8_t c = m_text[m_pos];
    if (c >= '0' && c <= '9') {
      ++m_pos;
    } else if (c == '.' && !point) {
      point = true;
      ++m_pos;
    } else {
      break;
    }
  }
  token.kind = point ? kTokenReal : kTokenInteger;
  token.text.assign(reinterpret_cast<const char*>(m_text + start), m_pos - start);
  if (point && m_pos < m_size && m_text[m_pos] == 'f') {
    const size_t after = m_pos + 1;
    const bool delimited =
        after >= m_size || kDelimiter[m_text[after]] || IsFullWidthSpace(m_text + after, m_text + m_size);
    if (delimited) ++m_pos;
  }
}

void CTokenAnalyser::ReadQuoted(CToken& token, char quote)
{
  token.kind = quote == '"' ? kTokenString : kTokenMessage;
  ++m_pos;
  std::string& out = token.text;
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
      return;
    }
    if (c == '\r' || c == '\n') return;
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
    copyCharacter();
  }
}

}  // namespace advengine
