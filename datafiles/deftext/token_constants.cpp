// The "const" and "#define" passes of the token list: statements are collected into a
// table of named values (token sequences) and removed from the text, then every name of a
// constant is replaced by a copy of its value.
#include <charconv>
#include <cmath>

#include "datafiles/deftext/expression.h"
#include "datafiles/deftext/text_log.h"
#include "datafiles/deftext/token_list.h"
#include "foundation/common/sjis.h"

namespace exfile {

namespace {

// Resolves named constants under ResolveConstants, which runs CollectConstants and then
// SubstituteConstants. For each constant DefineConstant gets a value from ExplicitValue or
// ImplicitValue, stores it and erases the source tokens. Names inside a value are expanded while
// it is built, so a constant must be defined before another value uses it, and stored values hold
// no names. The counters m_tableTokens and m_copies and the flag m_tooLarge are shared by these
// steps and bound the growth.
constexpr const char* kConstTypeMessage =
    "constの記述が不正です 必ずconstの次は[int/float/string]のいずれかを記述してください";
constexpr const char* kStatementMessage =
    "#define/constの記述が不正です 必ず 【#define/const xxx 名前 = 式】の形にしてください";

CToken MadeToken(const char* text, int kind) { return CToken(text, kind, 0); }

// The number text that reads back as exactly this value ("" when there is none).
std::string ExactNumberText(const CNumeral& n)
{
  if (n.GetType() == NUMERAL_INT) return std::to_string(n.GetInt());
  if (n.GetType() != NUMERAL_FLOAT || !std::isfinite(n.GetFloat())) return "";
  char buffer[128];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, n.GetFloat(), std::chars_format::fixed);
  if (result.ec != std::errc()) return "";
  std::string text(buffer, result.ptr);
  // Without a decimal point a whole float such as 3 would read back as an int, so it becomes 3.0.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// An implicit value "(" previous "+" "1" ")" replaced by the number it evaluates to, when it
// does: a long "A, B, C, ..." statement then costs linear time, not quadratic.
bool FoldValue(std::vector<CToken>& value)
{
  CReversePolishNotation rpn;
  CNumeral n;
  if (!rpn.Convert(value) || !rpn.Evaluate(n)) return false;
  std::string text = ExactNumberText(n);
  if (text.empty()) return false;
  value.clear();
  value.push_back(MadeToken("(", TOKEN_BLOCK_DEFINE_S));
  value.push_back(CToken(text, TOKEN_NUMERAL, 0));
  value.push_back(MadeToken(")", TOKEN_BLOCK_DEFINE_E));
  return true;
}

}  // namespace

bool CTokenList::ResolveConstants()
{
  ConstantTable table;
  m_tableTokens = 0;
  m_copies = 0;
  m_tooLarge = false;
  // Substitution runs even when collection fails, so its errors are reported too; joining the two
  // calls with && would skip it.
  bool collected = CollectConstants(table);
  bool substituted = SubstituteConstants(table);
  // Both passes erase tokens, so the cursor may point at a removed one until it is set again here.
  m_cursor = m_tokens.begin();
  return collected && substituted;
}

bool CTokenList::CollectConstants(ConstantTable& table)
{
  bool ok = true;
  m_cursor = m_tokens.begin();
  while (m_cursor != m_tokens.end()) {
    ConstantStatement statement;
    if (m_cursor->IsText("#define")) {
      statement.keyword = *m_cursor;
    } else if (m_cursor->IsText("const")) {
      // With const erased the cursor stands on the type word, as it stands on #define in the other
      // form, so DefineConstant starts at the keyword in both cases.
      m_cursor = m_tokens.erase(m_cursor);
      const CToken* type = Current();
      if (!type || !(type->IsText("int") || type->IsText("float") || type->IsText("string"))) {
        LogErrorAt(m_log, common::SJIS(kConstTypeMessage), type);
        ok = false;
        Next();
        continue;
      }
      statement.keyword = *type;
      statement.isConst = true;
    } else {
      ++m_cursor;
      continue;
    }
    // One statement: constants separated by ",".
    for (;;) {
      // DefineConstant erases tokens only when it succeeds, so start is still valid after a
      // failure. Stepping one token past it keeps the scan from meeting the same keyword again.
      Iterator start = m_cursor;
      if (!DefineConstant(statement, table)) {
        if (m_tooLarge) {
          // Hostile growth ends the pass; the parse fails anyway.
          LogErrorAt(m_log, common::SJIS("定数の展開結果が大きすぎます"), &statement.keyword);
          m_cursor = m_tokens.begin();
          return false;
        }
        LogErrorAt(m_log, common::SJIS(kStatementMessage), &statement.keyword);
        ok = false;
        m_cursor = start;
        Next();
        break;
      }
      // The comma stays and is erased with the constant after it: for #define A = 1, B the first
      // round removes #define A = 1 and the second removes the comma and B.
      if (!(Current() && Current()->Is(TOKEN_COMMA))) break;
    }
  }
  return ok;
}

bool CTokenList::DefineConstant(ConstantStatement& statement, ConstantTable& table)
{
  Iterator start = m_cursor;
  const CToken* name = Next();
  if (!name || !name->Is(TOKEN_DATANAME)) return false;
  std::string constantName = name->GetText();
  std::vector<CToken> value;
  const CToken* after = PeekNext();
  if (after && after->Is(TOKEN_EQUAL)) {
    Next();
    if (!ExplicitValue(statement, table, value)) return false;
    statement.foldFailed = false;
  } else if (!ImplicitValue(statement, value)) {
    return false;
  }
  if (value.size() > kMaxConstantTokens || value.size() > kMaxConstantTableTokens - m_tableTokens) {
    m_tooLarge = true;
    return false;
  }
  const CToken* semicolon = PeekNext();
  if (semicolon && semicolon->Is(TOKEN_SEMICOLON)) Next();
  // Everything from the keyword (or ",") through the value leaves the text.
  m_cursor = m_tokens.erase(start, std::next(m_cursor));
  // The first definition of a name wins, but an implicit successor counts on from the statement's
  // latest value: in #define A = 1, A = 5, B the table keeps A as ( 1 ) while B is built from ( 5
  // ).
  if (table.find(constantName) == table.end()) {
    m_tableTokens += value.size();
    table.emplace(constantName, value);
  }
  statement.previous = std::move(value);
  return true;
}

// On success the cursor is on the value's last token, where DefineConstant needs it for the erase.
// A single operand is taken, so a sum needs brackets: after A = 1 + 2 the tokens + 2 remain in the
// text.
bool CTokenList::ExplicitValue(const ConstantStatement& statement, const ConstantTable& table,
                               std::vector<CToken>& value)
{
  const CToken* token = Next();
  if (!token) return false;
  bool stringKeyword = statement.keyword.IsText("string");
  if (token->Is(TOKEN_STRING)) {
    if (!statement.isConst || stringKeyword) {
      value.push_back(*token);
      return true;
    }
    LogErrorAt(m_log, common::SJIS("#define/const string以外で文字列を定義することはできません"), token);
    return false;
  }
  if (stringKeyword) {
    LogErrorAt(m_log, common::SJIS("const stringに文字列以外を定義することはできません"), token);
    return false;
  }
  // The brackets keep the value one operand wherever it lands: const int A = -3 is stored as int (
  // - 3 ).
  if (statement.isConst) value.push_back(statement.keyword);
  value.push_back(MadeToken("(", TOKEN_BLOCK_DEFINE_S));
  if (token->Is(TOKEN_PLUS) || token->Is(TOKEN_MINUS)) {
    value.push_back(*token);
    token = Next();
    if (!token) return false;
  }
  if (token->Is(TOKEN_DATATYPE)) {
    value.push_back(*token);
    token = Next();
    if (!token) return false;
  }
  if (!CopyOperand(table, value)) return false;
  value.push_back(MadeToken(")", TOKEN_BLOCK_DEFINE_E));
  return true;
}

// The operand at the cursor: a number, a known constant, or a parenthesised expression whose
// constant names are replaced. The cursor ends on the operand's last token.
bool CTokenList::CopyOperand(const ConstantTable& table, std::vector<CToken>& value)
{
  auto appendConstant = [&](const CToken& name) {
    auto found = table.find(name.GetText());
    if (found == table.end()) {
      LogErrorAt(m_log, common::SJIS("定義されていない定数名が現れました"), &name);
      return false;
    }
    if (found->second.size() > kMaxConstantTokens - value.size() || !SpendCopies(found->second.size())) {
      m_tooLarge = true;
      return false;
    }
    value.insert(value.end(), found->second.begin(), found->second.end());
    return true;
  };
  const CToken* token = Current();
  if (!token) return false;
  if (token->Is(TOKEN_NUMERAL)) {
    value.push_back(*token);
    return true;
  }
  if (token->Is(TOKEN_DATANAME)) return appendConstant(*token);
  if (!token->Is(TOKEN_BLOCK_DEFINE_S)) return false;
  int depth = 0;
  for (; token; token = Next()) {
    if (token->Is(TOKEN_DATANAME)) {
      if (!appendConstant(*token)) return false;
    } else {
      if (value.size() >= kMaxConstantTokens) {
        m_tooLarge = true;
        return false;
      }
      value.push_back(*token);
    }
    // Just the source tokens are counted, not the brackets inside a pasted constant: for ( A + ( 2
    // ) ) the depth goes 1, 2, 1, 0. Text that ends before 0 is a failure.
    if (token->Is(TOKEN_BLOCK_DEFINE_S)) ++depth;
    if (token->Is(TOKEN_BLOCK_DEFINE_E) && --depth == 0) return true;
  }
  return false;
}

// With no earlier value in the statement the constant is 0, otherwise it is the previous value
// plus 1: #define A, B, C gives ( 0 ), ( 1 ) and ( 2 ) once folded. Unfolded, the values would
// grow by 4 tokens each time: 3, 7, 11.
bool CTokenList::ImplicitValue(ConstantStatement& statement, std::vector<CToken>& value)
{
  if (statement.keyword.IsText("string") && statement.isConst) {
    LogErrorAt(m_log, common::SJIS("const stringには必ず定義内容を記述してください"), Current());
    return false;
  }
  if (statement.previous.empty()) {
    if (statement.isConst) value.push_back(statement.keyword);
    value.push_back(MadeToken("(", TOKEN_BLOCK_DEFINE_S));
    value.push_back(MadeToken("0", TOKEN_NUMERAL));
    value.push_back(MadeToken(")", TOKEN_BLOCK_DEFINE_E));
    return true;
  }
  if (!SpendCopies(statement.previous.size())) {
    m_tooLarge = true;
    return false;
  }
  value.push_back(MadeToken("(", TOKEN_BLOCK_DEFINE_S));
  value.insert(value.end(), statement.previous.begin(), statement.previous.end());
  value.push_back(MadeToken("+", TOKEN_PLUS));
  value.push_back(MadeToken("1", TOKEN_NUMERAL));
  value.push_back(MadeToken(")", TOKEN_BLOCK_DEFINE_E));
  // Once a chain's value cannot be computed, the longer values after it cannot either.
  if (!statement.foldFailed && !FoldValue(value)) statement.foldFailed = true;
  return true;
}

// The budget covers all statements of one ResolveConstants run. An unfolded chain that starts at 3
// tokens copies 3 + 7 + 11 and so on, and is refused after about 1,000 constants. m_copies never
// passes the limit, so the subtraction cannot wrap.
bool CTokenList::SpendCopies(size_t count)
{
  if (count > kMaxConstantCopies - m_copies) return false;
  m_copies += count;
  return true;
}

bool CTokenList::SubstituteConstants(const ConstantTable& table)
{
  if (table.empty()) return true;
  for (auto it = m_tokens.begin(); it != m_tokens.end();) {
    if (!it->Is(TOKEN_DATANAME)) {
      ++it;
      continue;
    }
    auto found = table.find(it->GetText());
    if (found == table.end()) {
      ++it;
      continue;
    }
    const std::vector<CToken>& value = found->second;
    // The name itself leaves, so the list grows by the value's size less one: 100 tokens and the
    // value ( 1 ) make 102. A one-token value adds nothing and skips the test.
    if (value.size() > 1 && m_tokens.size() + value.size() - 1 > kMaxTokens) {
      LogErrorAt(m_log, common::SJIS("定数の展開結果が大きすぎます"), &*it);
      return false;
    }
    int line = it->GetLine();
    auto next = m_tokens.erase(it);
    for (const CToken& v : value) {
      CToken copy = v;
      copy.SetLine(line);
      m_tokens.insert(next, std::move(copy));
    }
    it = next;
  }
  return true;
}

}  // namespace exfile
