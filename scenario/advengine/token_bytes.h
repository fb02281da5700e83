#pragma once
// Byte classes of scenario text for the tokenizer's walks, one 256-entry table each.
#include <cstdint>
#include <string_view>

#include "platform/text/encoding.h"
#include "scenario/advengine/token.h"

namespace advengine::token_bytes {

// A set of bytes, from the bytes of a text.
struct CByteSet {
  bool is[256] = {};
  explicit constexpr CByteSet(std::string_view bytes)
  {
    for (char c : bytes) is[uint8_t(c)] = true;
  }
  constexpr bool operator[](uint8_t c) const { return is[c]; }
};

// Bytes that end a name and decide whether an "f" after a real belongs to it.
inline constexpr CByteSet kDelimiter("\t\n\r \"'(),-./;[]{}");

// What a byte does to a name: goes on in it, ends it, or starts a double-byte character.
enum : uint8_t { kNameGoesOn, kNameEnds, kNameLead };
struct CNameBytes {
  uint8_t is[256] = {};
  constexpr CNameBytes()
  {
    for (int c = 0; c < 256; ++c) {
      is[c] = platform::text::IsConverterLeadByte(uint8_t(c)) ? kNameLead
              : kDelimiter[uint8_t(c)]                         ? kNameEnds
                                                               : kNameGoesOn;
    }
  }
  constexpr uint8_t operator[](uint8_t c) const { return is[c]; }
};
inline constexpr CNameBytes kNameByte;

constexpr int OneByteKind(uint8_t c)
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

// What the first byte of a token starts: the kind of a one-byte token, or a name, a
// number, a lone slash or a quoted text.
inline constexpr int8_t kStartsName = -1, kStartsNumber = -2, kStartsSlash = -3, kStartsQuote = -4;
struct CTokenStarts {
  int8_t is[256] = {};
  constexpr CTokenStarts()
  {
    for (int c = 0; c < 256; ++c) {
      const int one = OneByteKind(uint8_t(c));
      is[c] = platform::text::IsConverterLeadByte(uint8_t(c)) ? kStartsName
              : one != kTokenEmpty                             ? int8_t(one)
              : c >= '0' && c <= '9'                           ? kStartsNumber
              : c == '/'                                       ? kStartsSlash
              : c == '"' || c == '\''                          ? kStartsQuote
                                                               : kStartsName;
    }
  }
  constexpr int8_t operator[](uint8_t c) const { return is[c]; }
};
inline constexpr CTokenStarts kTokenStart;

// Bytes a blank or a comment can start with: a token starting with any other byte is read
// without looking for blanks first.
inline constexpr CByteSet kSkipStart("\t\n\r /#.\x81");

}  // namespace advengine::token_bytes
