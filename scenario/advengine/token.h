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

// A token whose text lies in a shared buffer, 16 bytes: the texts of a list's tokens follow
// each other there, so a text runs from its offset to the next token's.
struct SPooledToken {
  int32_t kind = kTokenEmpty;
  int32_t line = 0;
  int32_t column = 0;
  uint32_t offset = 0;
};

// The tokens of a function body and the buffer that holds their texts, one after another
// in token order (the buffer stays below 4 GiB).
struct SPooledTokens {
  std::vector<SPooledToken> tokens;
  std::string texts;

  // The text of a token of the list; "" for any other token.
  std::string_view Text(const SPooledToken& t) const
  {
    const auto address = reinterpret_cast<uintptr_t>(&t), first = reinterpret_cast<uintptr_t>(tokens.data());
    if (address < first || address >= first + tokens.size() * sizeof(SPooledToken)) return {};
    const size_t i = (address - first) / sizeof(SPooledToken);
    const size_t end = i + 1 < tokens.size() ? tokens[i + 1].offset : texts.size();
    return std::string_view(texts).substr(t.offset, end - t.offset);
  }
  CToken ToToken(const SPooledToken& t) const { return {t.kind, std::string(Text(t)), t.line, t.column}; }
};

}  // namespace advengine
