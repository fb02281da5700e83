#pragma once
// Cuts code page 932 definition text into tokens: skips blanks and the four comment forms,
// classifies words, reads numbers and string literals. Every byte sequence gives tokens or
// one of three tokenizing errors (empty word, word with ".", line break in a string).
#include <string>
#include <vector>

#include "datafiles/deftext/token.h"

namespace exfile {

class CDebugOutputWrapper;

class CTokenScanner {
public:
  explicit CTokenScanner(CDebugOutputWrapper* log) : m_log(log) {}

  // The text must stay alive while tokens are read.
  void Init(const char* text, const char* end);
  // Clears `tokens`, then appends every token; false at the first tokenizing error (its
  // message is already logged).
  bool Tokenize(std::vector<CToken>& tokens);
  // The next token; kind TOKEN_NONE at the end, TOKEN_ERROR on an error.
  void NextToken(CToken& token);

private:
  bool AtEnd() const { return m_cursor >= m_end; }
  unsigned char Byte(const char* p) const { return static_cast<unsigned char>(*p); }
  bool IsFullWidthSpace(const char* p) const;
  bool IsWordDelimiter(const char* p) const;
  bool SkipComment();
  void SkipBlanks();
  void SkipBlockComment();
  void SkipLine();
  void ReadWord(CToken& token);
  void ReadNumber(CToken& token);
  void ReadString(CToken& token);
  void Fail(CToken& token, const std::string& message);

  CDebugOutputWrapper* m_log;
  const char* m_begin = nullptr;
  const char* m_end = nullptr;
  const char* m_cursor = nullptr;
  std::vector<int> m_lines;  // the line of every byte, counted from 1
};

}  // namespace exfile
