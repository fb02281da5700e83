#pragma once
// One token of scenario text: its kind, its text and where it starts (1-based line and
// column, a double-byte character counting as one column).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace advengine {

enum TokenKind : int {
  kTokenEmpty = 0,
  kTokenName = 1,
  kTokenInteger = 2,
  kTokenReal = 3,
  kTokenString = 4,
  kTokenMessage = 5,
  kTokenOpenParen = 6,
  kTokenCloseParen = 7,
  kTokenComma = 8,
  kTokenDot = 9,
  kTokenSemicolon = 12,
  kTokenOpenBracket = 13,
  kTokenCloseBracket = 14,
  kTokenOpenBrace = 15,
  kTokenCloseBrace = 16,
  kTokenMinus = 18,
  kTokenEquals = 28,
  kTokenEnd = -3,
};

struct CToken {
  int kind = kTokenEmpty;
  std::string text;
  int line = 0;
  int column = 0;
};

// A token whose text lies in a shared buffer: bytes [offset, offset + size) of it.
struct SPooledToken {
  int kind = kTokenEmpty;
  int line = 0;
  int column = 0;
  size_t offset = 0;
  size_t size = 0;
};

// The tokens of a function body and the buffer that holds their texts.
struct SPooledTokens {
  std::vector<SPooledToken> tokens;
  std::string texts;

  std::string_view Text(const SPooledToken& t) const { return std::string_view(texts).substr(t.offset, t.size); }
  CToken ToToken(const SPooledToken& t) const { return {t.kind, std::string(Text(t)), t.line, t.column}; }
};

}  // namespace advengine
