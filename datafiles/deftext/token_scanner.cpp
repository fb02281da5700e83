/*
 * Splits code page 932 bytes into tokens. Init sets the range and the line table, then Tokenize
 * calls NextToken until it answers TOKEN_NONE at the end or TOKEN_ERROR. NextToken skips comments
 * and blanks, then lets the first byte choose ReadWord, ReadString, ReadNumber or a one-character
 * token. The text is not copied, so it must outlive the scan. Words and strings take double-byte
 * characters whole, because a second byte can equal an ASCII sign.
 */
#include "datafiles/deftext/token_scanner.h"

#include <cstring>

#include "datafiles/deftext/text_log.h"
#include "foundation/common/sjis.h"
#include "platform/text/encoding.h"

namespace exfile {

namespace {

// Characters that make a token of their own.
struct SingleCharToken {
  char c;
  int kind;
};
constexpr SingleCharToken kSingleCharTokens[] = {
    {';', TOKEN_SEMICOLON},
    {',', TOKEN_COMMA},
    {'(', TOKEN_BLOCK_DEFINE_S},
    {')', TOKEN_BLOCK_DEFINE_E},
    {'{', TOKEN_BLOCK_DATA_S},
    {'}', TOKEN_BLOCK_DATA_E},
    {'[', TOKEN_BLOCK_ARRAY_S},
    {']', TOKEN_BLOCK_ARRAY_E},
    {'=', TOKEN_EQUAL},
    {'*', TOKEN_ASTERISK},
    {'/', TOKEN_SLASH},
    {'+', TOKEN_PLUS},
    {'-', TOKEN_MINUS},
    {'<', TOKEN_LT},
    {'>', TOKEN_GT},
    {'%', TOKEN_PERCENT},
    {'&', TOKEN_AND},
    {'|', TOKEN_OR},
    {'^', TOKEN_XOR},
    {'~', TOKEN_TILDE},
    {'@', TOKEN_AT},
};

constexpr const char* kDataTypes[] = {"const", "int", "string", "float", "key"};
constexpr const char* kSystemWords[] = {"#EX", "#define", "#include", "#gamename", "#EOF"};

// TOKEN_ERROR means here that the byte makes no token of its own; NextToken then reads a word.
int SingleCharKind(unsigned char c)
{
  for (const auto& t : kSingleCharTokens) {
    if (static_cast<unsigned char>(t.c) == c) return t.kind;
  }
  return TOKEN_ERROR;
}

bool IsBlankByte(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

void CTokenScanner::Init(const char* text, const char* end)
{
  m_begin = text;
  m_end = end < text ? text : end;
  m_cursor = text;
  // One line number per byte makes a token's line a plain lookup. A line feed belongs to the line
  // it ends: the bytes a, LF, b get 1, 1, 2.
  m_lines.assign(static_cast<size_t>(m_end - m_begin), 0);
  int line = 1;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    m_lines[i] = line;
    if (m_begin[i] == '\n') ++line;
  }
}

bool CTokenScanner::IsFullWidthSpace(const char* p) const
{
  return m_end - p >= 2 && Byte(p) == 0x81 && Byte(p + 1) == 0x40;
}

bool CTokenScanner::IsWordDelimiter(const char* p) const
{
  if (p >= m_end) return true;
  unsigned char c = Byte(p);
  if (IsBlankByte(c) || c == '"') return true;
  // strchr also finds the terminating zero of its list, so a zero byte is ruled out by hand and
  // counts as part of a word.
  if (std::strchr("%&'()*+,-/;<=>@[]^{|}~", c) && c != 0) return true;
  return IsFullWidthSpace(p);
}

void CTokenScanner::SkipLine()
{
  while (!AtEnd() && *m_cursor != '\n') {
    ++m_cursor;
  }
  if (!AtEnd()) ++m_cursor;
}

void CTokenScanner::SkipBlockComment()
{
  // The cursor stands after the opening "/*"; comments nest.
  int depth = 1;
  // Cleared after each mark so that one byte is not used twice: in star, slash, star the slash
  // closes a comment and cannot open another. An unclosed comment runs to the end of the text
  // without an error.
  unsigned char previous = 0;
  while (!AtEnd()) {
    unsigned char c = Byte(m_cursor);
    if (platform::text::IsSjisLeadByte(c) && m_end - m_cursor >= 2) {
      m_cursor += 2;
      previous = 0;
      continue;
    }
    ++m_cursor;
    if (c == '/' && previous == '*') {
      previous = 0;
      if (--depth == 0) return;
    } else if (c == '*' && previous == '/') {
      previous = 0;
      ++depth;
    } else {
      previous = c;
    }
  }
}

bool CTokenScanner::SkipComment()
{
  if (AtEnd()) return false;
  char c = *m_cursor;
  // A dot starts a comment only in a line's first column; after a blank it goes to ReadWord, which
  // rejects it.
  bool lineStart = m_cursor == m_begin || m_cursor[-1] == '\n' || m_cursor[-1] == '\0';
  if (c == '.' && lineStart) {
    SkipLine();
    return true;
  }
  if (m_end - m_cursor < 2) return false;
  char d = m_cursor[1];
  if ((c == '#' && d == '#') || (c == '/' && d == '/')) {
    SkipLine();
    return true;
  }
  if (c == '/' && d == '*') {
    m_cursor += 2;
    SkipBlockComment();
    return true;
  }
  return false;
}

void CTokenScanner::SkipBlanks()
{
  while (!AtEnd()) {
    if (IsBlankByte(Byte(m_cursor))) {
      ++m_cursor;
    } else if (IsFullWidthSpace(m_cursor)) {
      m_cursor += 2;
    } else {
      break;
    }
  }
}

void CTokenScanner::Fail(CToken& token, const std::string& message)
{
  LogError(m_log, message);
  token.SetKind(TOKEN_ERROR);
}

void CTokenScanner::NextToken(CToken& token)
{
  // Comments and blanks may alternate, so both are skipped until a round moves nothing.
  for (;;) {
    const char* before = m_cursor;
    SkipComment();
    SkipBlanks();
    if (m_cursor == before || AtEnd()) break;
  }
  token = CToken();
  if (AtEnd()) {
    token.SetLine(-1);
    token.SetKind(TOKEN_NONE);
    return;
  }
  token.SetLine(m_lines[static_cast<size_t>(m_cursor - m_begin)]);
  unsigned char c = Byte(m_cursor);
  if (platform::text::IsSjisLeadByte(c)) {
    ReadWord(token);
  } else if (c == '"') {
    ReadString(token);
  } else if (c >= '0' && c <= '9') {
    ReadNumber(token);
  } else if (int kind = SingleCharKind(c); kind != TOKEN_ERROR) {
    token.SetText(std::string(1, static_cast<char>(c)));
    token.SetKind(kind);
    ++m_cursor;
  } else {
    ReadWord(token);
  }
}

void CTokenScanner::ReadWord(CToken& token)
{
  const char* start = m_cursor;
  bool hasDot = false;
  while (!IsWordDelimiter(m_cursor)) {
    // The pair is taken whole since its second byte may look like a delimiter: 0x81 0x5B ends in
    // the code of [.
    if (platform::text::IsSjisLeadByte(Byte(m_cursor)) && m_end - m_cursor >= 2) {
      m_cursor += 2;
      continue;
    }
    if (*m_cursor == '.') hasDot = true;
    ++m_cursor;
  }
  std::string word(start, m_cursor);
  // An apostrophe leads here: it ends a word but has no token kind, so nothing is read.
  if (word.empty()) {
    Fail(token, common::SJIS("【字句解析エラー】定義名が空です"));
    return;
  }
  token.SetText(word);
  if (hasDot) {
    Fail(token, common::SJIS("【字句解析エラー】定義名にドット「.」は使えません。【") + word + common::SJIS("】"));
    return;
  }
  for (const char* w : kDataTypes) {
    if (word == w) {
      token.SetKind(TOKEN_DATATYPE);
      return;
    }
  }
  if (word[0] == '#') {
    for (const char* w : kSystemWords) {
      if (word == w) {
        token.SetKind(TOKEN_SYSTEM);
        return;
      }
    }
  }
  token.SetKind(word == "true" || word == "false" ? TOKEN_NUMERAL : TOKEN_DATANAME);
}

// Reads digits with at most one dot and no sign: 1.2.3 gives 1.2, and the remaining .3 then fails
// as a word with a dot.
void CTokenScanner::ReadNumber(CToken& token)
{
  const char* start = m_cursor;
  bool dot = false;
  while (!AtEnd()) {
    char c = *m_cursor;
    if (c >= '0' && c <= '9') {
      ++m_cursor;
    } else if (c == '.' && !dot) {
      dot = true;
      ++m_cursor;
    } else {
      break;
    }
  }
  token.SetText(std::string(start, m_cursor));
  token.SetKind(TOKEN_NUMERAL);
  // A float may carry an "f" suffix, which is dropped.
  if (dot && !AtEnd() && *m_cursor == 'f' && IsWordDelimiter(m_cursor + 1)) ++m_cursor;
}

// Undoes the escapes that StringText writes: a backslash before n, a quote or another backslash
// becomes one character. Before other characters it is kept, so \t stays two characters. A string
// that meets the end of the text without a closing quote is accepted as read so far.
void CTokenScanner::ReadString(CToken& token)
{
  ++m_cursor;  // the opening quote
  std::string text;
  while (!AtEnd()) {
    unsigned char c = Byte(m_cursor);
    if (platform::text::IsSjisLeadByte(c) && m_end - m_cursor >= 2) {
      text.append(m_cursor, 2);
      m_cursor += 2;
      continue;
    }
    if (c == '"') {
      ++m_cursor;
      break;
    }
    if (c == '\\') {
      ++m_cursor;
      if (AtEnd()) {
        text += '\\';
        break;
      }
      unsigned char e = Byte(m_cursor);
      if (e == 'n') {
        text += '\n';
        ++m_cursor;
      } else if (e == '"' || e == '\\') {
        text += static_cast<char>(e);
        ++m_cursor;
      } else if (platform::text::IsSjisLeadByte(e) && m_end - m_cursor >= 2) {
        text += '\\';
        text.append(m_cursor, 2);
        m_cursor += 2;
      } else {
        text += '\\';
        text += static_cast<char>(e);
        ++m_cursor;
      }
      continue;
    }
    if (c == '\n' || c == '\r') {
      Fail(token, common::SJIS("【字句解析エラー】文字列中に改行が行われました。【") + text + common::SJIS("】"));
      return;
    }
    text += static_cast<char>(c);
    ++m_cursor;
  }
  token.SetText(std::move(text));
  token.SetKind(TOKEN_STRING);
}

bool CTokenScanner::Tokenize(std::vector<CToken>& tokens)
{
  tokens.clear();
  for (;;) {
    CToken token;
    NextToken(token);
    if (token.Is(TOKEN_NONE)) return true;
    // Tokens read before an error stay in the vector, so the caller must drop them.
    if (token.Is(TOKEN_ERROR)) return false;
    tokens.push_back(std::move(token));
  }
}

}  // namespace exfile
