/*
 * Turns a token's kind and position into the text used in messages; Describe builds the tail and
 * takes the kind's name from TokenKindName.
 */
#include "datafiles/deftext/token.h"

#include "foundation/common/sjis.h"

namespace exfile {

namespace {

// Indexed by TokenKind, so the entries must stay in the enum's order and a new kind needs its name
// at the same position.
constexpr const char* kKindNames[] = {
    "",
    "TOKEN_NONE",
    "TOKEN_DATATYPE",
    "TOKEN_SYSTEM",
    "TOKEN_SEMICOLON",
    "TOKEN_COMMA",
    "TOKEN_BLOCK_DEFINE_S",
    "TOKEN_BLOCK_DEFINE_E",
    "TOKEN_BLOCK_DATA_S",
    "TOKEN_BLOCK_DATA_E",
    "TOKEN_BLOCK_ARRAY_S",
    "TOKEN_BLOCK_ARRAY_E",
    "TOKEN_EQUAL",
    "TOKEN_ASTERISK",
    "TOKEN_SLASH",
    "TOKEN_PLUS",
    "TOKEN_MINUS",
    "TOKEN_NUMERAL",
    "TOKEN_STRING",
    "TOKEN_DATANAME",
    "TOKEN_LT",
    "TOKEN_GT",
    "TOKEN_MONADIC",
    "TOKEN_LSHIFT",
    "TOKEN_RSHIFT",
    "TOKEN_PERCENT",
    "TOKEN_AND",
    "TOKEN_OR",
    "TOKEN_XOR",
    "TOKEN_TILDE",
    "TOKEN_AT",
    "COMMENT",
};

}  // namespace

const char* TokenKindName(int kind)
{
  if (kind < 1 || kind > TOKEN_COMMENT) return "";
  return kKindNames[kind];
}

std::string CToken::Describe() const
{
  // The labels go through common::SJIS while m_text is joined as it is, because token text is
  // already code page 932.
  std::string out = common::SJIS("【Line：");
  out += std::to_string(m_line);
  out += common::SJIS("】【Name：");
  out += m_text;
  out += common::SJIS("】【Type：");
  out += TokenKindName(m_kind);
  out += common::SJIS("】");
  return out;
}

}  // namespace exfile
