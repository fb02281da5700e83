/*
 * Builds a token tree from condition text in one pass from left to right. ParseAt alternates
 * between expecting an operand and an operator, has ReadOperand or ReadOperator cut one token off
 * the front of the remaining text, and gives it to the current root's Append, which returns the
 * new root. Brackets run ParseAt again on their contents. Failure travels upwards as an empty
 * token or a length of 0, and ParseCondition also drops the tree if text is left over.
 */
#include "devtools/debugger/condition_parser.h"

#include <cstdint>
#include <cstring>

#include "devtools/debugger/type_codes.h"

namespace debugger {
namespace {

// Brackets inside brackets, and prefix operators in a row, beyond these counts fail the
// parse: each level is a level of recursion while parsing and evaluating.
constexpr int kMaxNesting = 64;
constexpr int kMaxPrefixRun = 64;

size_t ParseAt(TokenPtr& root, std::string_view text, char terminator, int nesting);

// First bytes of two-byte Shift-JIS characters. The second byte can equal an ASCII delimiter such
// as '[' or '|', so ReadName steps over both bytes together.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }
bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
// The test for 0 is needed because strchr also finds the string's own terminator and would make a
// zero byte a delimiter.
bool IsDelimiter(char c) { return IsBlank(c) || (c != 0 && std::strchr("%&()*+,-./;<=>[]^{|}~", c) != nullptr); }

struct SToken {
  TokenPtr token;
  size_t length = 0;
};

// An escape at text[0] (a backslash): the byte it stands for and its length; `known` is
// false for a backslash before anything else (a lone backslash, one byte).
struct SEscape {
  char byte;
  size_t length;
  bool known;
};
SEscape ReadEscape(std::string_view t)
{
  if (t.size() >= 2) {
    switch (t[1]) {
    case '"': return {'"', 2, true};
    case '\'': return {'\'', 2, true};
    case '\\': return {'\\', 2, true};
    case 'n': return {'\n', 2, true};
    case 'r': return {'\r', 2, true};
    case 't': return {'\t', 2, true};
    default: break;
    }
  }
  return {'\\', 1, false};
}

// Digits of `base` from t[start] up to a delimiter or the end; false on any other byte.
bool ReadDigits(std::string_view t, size_t start, int base, uint32_t& value, size_t& end, size_t& count)
{
  value = 0;
  count = 0;
  size_t i = start;
  for (; i < t.size() && !IsDelimiter(t[i]); ++i) {
    const char c = t[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    // Letters pass the conversion above whatever the base, so this is what fails 12a as a decimal
    // number.
    if (d >= base) return false;
    // Wraps at 32 bits without failing: 4294967297 gives 1.
    value = value * uint32_t(base) + uint32_t(d);
    ++count;
  }
  end = i;
  return true;
}

SToken ReadNumber(std::string_view t)
{
  uint32_t v;
  size_t end, count;
  if (t.size() >= 3 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    if (!ReadDigits(t, 2, 16, v, end, count) || count == 0) return {};
    // The bits are kept and the sign follows from them, so 0xFFFFFFFF is -1.
    return {MakeIntLiteral(int32_t(v)), end};
  }
  if (t.size() >= 3 && t[0] == '0' && t[1] == 'b') {
    if (!ReadDigits(t, 2, 2, v, end, count)) return {};
    return {MakeIntLiteral(int32_t(v)), end};
  }
  if (!ReadDigits(t, 0, 10, v, end, count)) return {};
  // The point is a delimiter, so ReadDigits stops in front of it and the fraction is read as a
  // second number.
  if (end >= t.size() || t[end] != '.') return {MakeIntLiteral(int32_t(v)), end};
  uint32_t fraction;
  size_t fractionEnd, digits;
  if (!ReadDigits(t, end + 1, 10, fraction, fractionEnd, digits)) return {};
  float scale = 1.0f;
  // The digit count, not the value, sets the scale, which keeps leading zeros: 1.05 has fraction 5
  // and two digits, so 5 / 100 is added to 1.
  for (size_t i = 0; i < digits; ++i) scale *= 10.0f;
  const float value = float(int32_t(v)) + float(int32_t(fraction)) / scale;
  return {MakeFloatLiteral(value), fractionEnd};
}

SToken ReadCharacter(std::string_view t)
{
  if (t.size() < 3) return {};
  const uint8_t c1 = uint8_t(t[1]), c2 = uint8_t(t[2]);
  if (c1 == '\\') {
    const SEscape e = ReadEscape(t.substr(1));
    // The closing quote must follow the escape directly. If it does not, the backslash may still
    // be a plain character: a backslash between two quotes gives 92.
    if (e.known && 1 + e.length < t.size() && t[1 + e.length] == '\'') {
      return {MakeIntLiteral(uint8_t(e.byte)), e.length + 2};
    }
  }
  if (c2 == '\'') return {MakeIntLiteral(c1), 3};
  // A two-byte character becomes one number with the lead byte on top: 0x82 0xA0 gives 0x82A0, or
  // 33440.
  if (t.size() >= 4 && IsLead(c1) && t[3] == '\'') return {MakeIntLiteral(int32_t(c1) * 256 + c2), 4};
  return {};
}

SToken ReadString(std::string_view t)
{
  std::string value;
  size_t i = 1;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '"') return {MakeStringLiteral(std::move(value)), i + 1};
    if (c == '\\' && i + 1 < t.size()) {
      const SEscape e = ReadEscape(t.substr(i));
      value += e.byte;
      i += e.length;
      continue;
    }
    value += c;
    ++i;
  }
  // The text ended before a closing quote, which fails the parse.
  return {};
}

SToken ReadBracket(std::string_view t, char terminator, TokenPtr (*make)(TokenPtr), int nesting)
{
  if (nesting >= kMaxNesting) return {};
  TokenPtr inner;
  const size_t n = ParseAt(inner, t.substr(1), terminator, nesting + 1);
  // Brackets holding nothing but blanks have a length above 0 and no tree, so both tests are
  // needed.
  if (n == 0 || !inner) return {};
  // The 2 stands for the opening and closing characters: for (a+1) the inside takes 3 bytes and
  // the token 5.
  return {make(std::move(inner)), n + 2};
}

SToken ReadName(std::string_view t)
{
  // At least one byte is taken whatever it is, so the parse moves forward.
  size_t i = IsLead(uint8_t(t[0])) && t.size() >= 2 ? 2 : 1;
  while (i < t.size() && !IsDelimiter(t[i])) i += IsLead(uint8_t(t[i])) && i + 1 < t.size() ? 2 : 1;
  const std::string_view name = t.substr(0, i);
  // The reserved words are compared with the whole name, so "integer" stays a variable while "int"
  // becomes a cast.
  if (name == "true") return {MakeBoolLiteral(true), i};
  if (name == "false") return {MakeBoolLiteral(false), i};
  if (name == "NULL") return {MakeNullLiteral(), i};
  if (name == "int") return {MakeCast(code::kVarInt), i};
  if (name == "float") return {MakeCast(code::kVarFloat), i};
  if (name == "string") return {MakeCast(code::kVarString), i};
  if (name == "bool") return {MakeCast(code::kVarBool), i};
  return {MakeVariable(std::string(name)), i};
}

SToken ReadOperand(std::string_view t, int nesting)
{
  switch (t[0]) {
  // In operand position these signs are prefix operators; ReadOperator gives + and - their
  // two-sided meaning.
  case '!': return {MakeUnary(EUnaryOp::LogicalNot), 1};
  case '+': return {MakeUnary(EUnaryOp::Plus), 1};
  case '-': return {MakeUnary(EUnaryOp::Negate), 1};
  case '~': return {MakeUnary(EUnaryOp::Complement), 1};
  case '"': return ReadString(t);
  case '\'': return ReadCharacter(t);
  case '(': return ReadBracket(t, ')', MakeParenthesis, nesting);
  default: break;
  }
  if (t[0] >= '0' && t[0] <= '9') return ReadNumber(t);
  return ReadName(t);
}

SToken ReadOperator(std::string_view t, int nesting)
{
  // Reading past the end gives a zero byte, so the longer operators can be tested without a bounds
  // check each time.
  auto next = [&](size_t i) { return i < t.size() ? t[i] : '\0'; };
  switch (t[0]) {
  case '.': return {MakeDot(), 1};
  case '+': return {MakeBinary(EBinaryOp::Add), 1};
  case '-': return {MakeBinary(EBinaryOp::Subtract), 1};
  case '*': return {MakeBinary(EBinaryOp::Multiply), 1};
  case '/': return {MakeBinary(EBinaryOp::Divide), 1};
  case '%': return {MakeBinary(EBinaryOp::Modulus), 1};
  case '=':
    // A single = is no operator, so a condition cannot assign. The third character is tested
    // before "==" is accepted, or "===" would be cut short.
    if (next(1) != '=') return {};
    if (next(2) == '=') return {MakeRefCompare(true), 3};
    return {MakeBinary(EBinaryOp::Equal), 2};
  case '!':
    if (next(1) != '=') return {};
    if (next(2) == '=') return {MakeRefCompare(false), 3};
    return {MakeBinary(EBinaryOp::NotEqual), 2};
  case '<':
    if (next(1) == '<') return {MakeBinary(EBinaryOp::LeftShift), 2};
    if (next(1) == '=') return {MakeBinary(EBinaryOp::LessEqual), 2};
    return {MakeBinary(EBinaryOp::Less), 1};
  case '>':
    if (next(1) == '>') return {MakeBinary(EBinaryOp::RightShift), 2};
    if (next(1) == '=') return {MakeBinary(EBinaryOp::GreaterEqual), 2};
    return {MakeBinary(EBinaryOp::Greater), 1};
  case '&':
    if (next(1) == '&') return {MakeBinary(EBinaryOp::LogicalAnd), 2};
    return {MakeBinary(EBinaryOp::BitAnd), 1};
  case '|':
    if (next(1) == '|') return {MakeBinary(EBinaryOp::LogicalOr), 2};
    return {MakeBinary(EBinaryOp::BitOr), 1};
  case '^': return {MakeBinary(EBinaryOp::BitXor), 1};
  case '[': return ReadBracket(t, ']', MakeSubscript, nesting);
  // The middle part is parsed like a bracket that closes with ':'. In "a ? b : c" the token covers
  // "? b :", and c is read by the loop that was already running.
  case '?': return ReadBracket(t, ':', MakeConditional, nesting);
  default: return {};
  }
}

// Returns the number of bytes read, not counting the terminator. A result of 0 means failure or
// that there was nothing to read, and root is empty in both cases.
size_t ParseAt(TokenPtr& root, std::string_view text, char terminator, int nesting)
{
  root.reset();
  TokenPtr tree;
  bool operand = true;
  int prefixRun = 0;
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (c == terminator) break;
    if (IsBlank(c)) {
      ++p;
      continue;
    }
    SToken read = operand ? ReadOperand(text.substr(p), nesting) : ReadOperator(text.substr(p), nesting);
    if (!read.token) return 0;
    const bool prefix = read.token->IsPrefix(), subscript = read.token->IsSubscript();
    // A token that is not a prefix ends the run, so the limit applies to prefixes in a row and not
    // to their total.
    prefixRun = prefix ? prefixRun + 1 : 0;
    if (prefixRun > kMaxPrefixRun) return 0;
    if (!tree) {
      tree = std::move(read.token);
    } else {
      // The pointer is taken first because the call moves tree into its own argument.
      IToken* t = tree.get();
      tree = t->Append(std::move(tree), std::move(read.token));
      // A null root means that the token could not be added to the tree.
      if (!tree) return 0;
    }
    p += read.length;
    // After a prefix an operand is still due, and after a subscript another operator is. In
    // -a[1]+b the kind expected thus changes after a, + and b, but not after - or [1].
    if (!prefix && !subscript) operand = !operand;
  }
  root = std::move(tree);
  return p;
}

}  // namespace

size_t ParseConditionExpression(TokenPtr& root, std::string_view text, char terminator)
{
  return ParseAt(root, text, terminator, 0);
}

TokenPtr ParseCondition(std::string_view text)
{
  TokenPtr root;
  const size_t n = ParseConditionExpression(root, text, '\0');
  // Covers both a failed parse, which reports 0, and one that stopped early at a zero byte inside
  // the text. Empty text passes this test but has no tree to return.
  if (n < text.size()) root.reset();
  return root;
}

}  // namespace debugger
