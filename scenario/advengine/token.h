#pragma once
// One token of scenario text: its kind, its text and where it starts (1-based line and
// column, a double-byte character counting as one column).
#include <cstdint>
#include <string>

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

}  // namespace advengine
