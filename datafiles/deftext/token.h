#pragma once
// One token of definition text: its bytes (code page 932), its kind and the line it started
// on. Tokens are plain values; lists and expressions copy them freely.
#include <string>

namespace exfile {

enum TokenKind : int {
  TOKEN_ERROR = 0,  // a tokenizing error; never stored
  TOKEN_NONE = 1,
  TOKEN_DATATYPE = 2,
  TOKEN_SYSTEM = 3,
  TOKEN_SEMICOLON = 4,
  TOKEN_COMMA = 5,
  TOKEN_BLOCK_DEFINE_S = 6,
  TOKEN_BLOCK_DEFINE_E = 7,
  TOKEN_BLOCK_DATA_S = 8,
  TOKEN_BLOCK_DATA_E = 9,
  TOKEN_BLOCK_ARRAY_S = 10,
  TOKEN_BLOCK_ARRAY_E = 11,
  TOKEN_EQUAL = 12,
  TOKEN_ASTERISK = 13,
  TOKEN_SLASH = 14,
  TOKEN_PLUS = 15,
  TOKEN_MINUS = 16,
  TOKEN_NUMERAL = 17,
  TOKEN_STRING = 18,
  TOKEN_DATANAME = 19,
  TOKEN_LT = 20,
  TOKEN_GT = 21,
  TOKEN_MONADIC = 22,
  TOKEN_LSHIFT = 23,
  TOKEN_RSHIFT = 24,
  TOKEN_PERCENT = 25,
  TOKEN_AND = 26,
  TOKEN_OR = 27,
  TOKEN_XOR = 28,
  TOKEN_TILDE = 29,
  TOKEN_AT = 30,
  TOKEN_COMMENT = 31,
};

// The name a kind has in messages ("TOKEN_NUMERAL" ...); empty outside 1-31.
const char* TokenKindName(int kind);

class CToken {
public:
  CToken() = default;
  CToken(std::string text, int kind, int line) : m_text(std::move(text)), m_kind(kind), m_line(line) {}
  virtual ~CToken() = default;
  CToken(const CToken&) = default;
  CToken& operator=(const CToken&) = default;
  CToken(CToken&&) = default;
  CToken& operator=(CToken&&) = default;

  const std::string& GetText() const { return m_text; }
  int GetKind() const { return m_kind; }
  int GetLine() const { return m_line; }
  void SetText(std::string text) { m_text = std::move(text); }
  void SetKind(int kind) { m_kind = kind; }
  void SetLine(int line) { m_line = line; }

  bool Is(int kind) const { return m_kind == kind; }
  bool IsText(const char* text) const { return m_text == text; }

  // "【Line：n】【Name：text】【Type：KIND】", the tail of every message about this token.
  std::string Describe() const;

private:
  std::string m_text;
  int m_kind = TOKEN_NONE;
  int m_line = 0;
};

}  // namespace exfile
