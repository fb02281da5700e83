#pragma once
// Cuts code page 932 scenario text into tokens. Never fails: every byte sequence gives
// tokens ending with the end token. The analyser does not own the text; the caller keeps
// it alive while the analyser is used.
//
// Blanks are TAB, LF, CR, space and the full-width space (0x81 0x40). Comments are
// "// ..." and "## ..." to the end of the line, nested "/* ... */", and a line whose first
// byte is "." (at the start of the text or after LF or NUL). A lead byte (0x81-0x9F,
// 0xE0-0xFC) and the byte after it are one character whose second byte is never read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scenario/advengine/token.h"
#include "scenario/advengine/token_bytes.h"

namespace advengine {

class CTokenAnalyser {
public:
  CTokenAnalyser(const char* begin, const char* end);

  // Skips blanks and comments and reads the next token.
  CToken GetToken();
  // The same, its text appended to `texts` (token.offset is where it starts there).
  void ReadToken(SPooledToken& token, std::string& texts);
  // The same with the text as a view: of the source, where the text stands there as it is
  // (every token but a quoted text with an escaped quote), else of `escaped`, which then
  // holds the text. The token is not located: its offset is where it starts in the text,
  // its line and column are 0 until Locate is asked.
  std::string_view ReadTokenText(SPooledToken& token, std::string& escaped)
  {
    m_lastStart = m_pos;
    // A single space, the most common blank between tokens, is passed over here.
    if (m_pos < m_size && m_text[m_pos] == ' ') ++m_pos;
    if (m_pos < m_size && token_bytes::kSkipStart[m_text[m_pos]]) SkipBlanksAndComments();
    m_tokenStart = m_pos;
    token.offset = static_cast<uint32_t>(m_pos);  // the text is below 4 GiB
    if (m_pos >= m_size) {
      token.kind = kTokenEnd;
      return {};
    }
    const int8_t start = token_bytes::kTokenStart[m_text[m_pos]];
    if (start > 0) {
      token.kind = start;
      ++m_pos;
    } else if (start == token_bytes::kStartsName) {
      token.kind = SkipName();
    } else {
      return ReadOtherTokenText(token, escaped);
    }
    return {reinterpret_cast<const char*>(m_text + m_tokenStart), m_pos - m_tokenStart};
  }
  // The line and column of the character that starts at `at`, as a token there gets them.
  void Locate(size_t at, int& line, int& column)
  {
    SPooledToken token;
    Locate(at, token);
    line = token.line;
    column = token.column;
  }
  // The source bytes of the last token read, from its first byte.
  std::string_view LastTokenSource() const
  {
    return {reinterpret_cast<const char*>(m_text) + m_tokenStart, m_pos - m_tokenStart};
  }
  // Goes back to where the last GetToken began, so the same token is read again.
  void UngetToken() { m_pos = m_lastStart; }
  // True when nothing but blanks and comments is left.
  bool IsEnd();
  // The read position, to come back to with SetPosition.
  size_t Position() const { return m_pos; }
  // Bytes not read yet.
  size_t Remaining() const { return m_size - m_pos; }
  void SetPosition(size_t position) { m_pos = position < m_size ? position : m_size; }

private:
  // Skips to the next token and locates it; false (the end token) when there is none.
  bool BeginToken(SPooledToken& token, bool locate = true);
  void SkipBlanksAndComments();
  bool SkipComment();
  void SkipLine();
  void SkipBlockComment();
  void Locate(size_t at, SPooledToken& token);
  // The line of `at` (before m_countedTo) and the offset where that line starts.
  void FindLine(size_t at, int& line, size_t& lineStart);
  // Counts the line breaks from m_countedTo up to `at` (not before it).
  [[gnu::always_inline]] inline void CountLinesTo(size_t at);
  // Moves past a token whose text is its first source bytes and gives its kind; its text
  // ends at `textEnd`.
  [[gnu::always_inline]] inline int SkipUnquoted(uint8_t first, size_t& textEnd);
  int SkipName();
  // ReadTokenText for a quoted text, a number or a lone slash.
  std::string_view ReadOtherTokenText(SPooledToken& token, std::string& escaped);
  int SkipNumber(size_t& textEnd);
  int ReadQuoted(std::string& out, char quote);
  // The same from a character of the text after the opening quote.
  int ReadQuotedRest(std::string& out, char quote);
  // Moves past a quoted text that holds no escaped quote, `textEnd` set to where its text
  // ends; false, unmoved, for one that does, `textEnd` then set to its first escaped quote.
  bool SkipPlainQuoted(char quote, size_t& textEnd);

  const uint8_t* m_text;
  size_t m_size;
  size_t m_pos = 0;
  size_t m_lastStart = 0;
  size_t m_tokenStart = 0;  // the first byte of the last token
  // Lines counted so far, forward from the start: m_countedLine is the line of
  // m_countedTo, which begins at m_countedLineStart.
  size_t m_countedTo = 0;
  int m_countedLine = 1;
  size_t m_countedLineStart = 0;
  // Offsets of the first byte of every line after the first; made when a token before
  // the counted position is located.
  std::vector<size_t> m_lineStarts;
  bool m_lineStartsMade = false;
  std::string m_text1;  // GetToken's text buffer
  // The last located token, to count the next column on from it in the same line.
  size_t m_hintPos = 0;
  int m_hintLine = 1;
  int m_hintColumn = 1;
};

// Token classes the parser and the tests share.
bool IsLeadByte(uint8_t c);
inline bool IsFullWidthSpace(const uint8_t* p, const uint8_t* end)
{
  return end - p >= 2 && p[0] == 0x81 && p[1] == 0x40;
}

// Moves past a name, a lead byte and the byte after it as one character.
inline int CTokenAnalyser::SkipName()
{
  const uint8_t* const text = m_text;
  const size_t size = m_size;
  const uint8_t* end = text + size;
  size_t pos = m_pos;
  while (pos < size) {
    const uint8_t kind = token_bytes::kNameByte[text[pos]];
    if (kind == token_bytes::kNameGoesOn) {
      ++pos;
      continue;
    }
    if (kind == token_bytes::kNameEnds || IsFullWidthSpace(text + pos, end)) break;
    // A lead byte that ends the text stays in the name alone.
    pos = std::min(pos + 2, size);
  }
  m_pos = pos;
  return kTokenName;
}

}  // namespace advengine
