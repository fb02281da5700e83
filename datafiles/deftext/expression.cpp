/*
 * Turns infix tokens into a number in two passes. Convert reorders them into postfix with an
 * operator stack, and Evaluate runs that order over a stack of values without changing it, so one
 * conversion can be evaluated again. EvaluateParenthesised cuts the bracketed tokens out of a
 * token list and takes them through both. Convert has to succeed before Evaluate gives a value.
 */
#include "datafiles/deftext/expression.h"

#include "datafiles/deftext/token_list.h"

namespace exfile {

namespace {

int Priority(int kind)
{
  switch (kind) {
  case TOKEN_MONADIC: return 6;
  case TOKEN_ASTERISK:
  case TOKEN_SLASH:
  case TOKEN_PERCENT: return 5;
  case TOKEN_PLUS:
  case TOKEN_MINUS: return 4;
  case TOKEN_LSHIFT:
  case TOKEN_RSHIFT: return 3;
  case TOKEN_AND: return 2;
  case TOKEN_XOR: return 1;
  // "|" lands here, below "^", so 1 | 2 ^ 3 groups as 1 | (2 ^ 3).
  default: return 0;
  }
}

bool IsPrefixCandidate(int kind)
{
  return kind == TOKEN_DATATYPE || kind == TOKEN_PLUS || kind == TOKEN_MINUS || kind == TOKEN_TILDE;
}

// The result of a binary operator token; false for kinds that make no value.
bool ApplyBinary(int kind, const CNumeral& left, const CNumeral& right, CNumeral& out)
{
  switch (kind) {
  case TOKEN_PLUS: out = left.Add(right); return true;
  case TOKEN_MINUS: out = left.Subtract(right); return true;
  case TOKEN_ASTERISK: out = left.Multiply(right); return true;
  case TOKEN_SLASH: out = left.Divide(right); return true;
  case TOKEN_PERCENT: out = left.Modulo(right); return true;
  case TOKEN_AND: out = left.BitAnd(right); return true;
  case TOKEN_OR: out = left.BitOr(right); return true;
  case TOKEN_XOR: out = left.BitXor(right); return true;
  case TOKEN_LSHIFT: out = left.ShiftLeft(right); return true;
  case TOKEN_RSHIFT: out = left.ShiftRight(right); return true;
  default: return false;
  }
}

}  // namespace

bool CReversePolishNotation::Convert(const std::vector<CToken>& tokens)
{
  m_output.clear();
  m_stack.clear();
  m_previousKind = TOKEN_NONE;
  m_valid = false;
  for (const CToken& source : tokens) {
    CToken token = source;
    int kind = token.GetKind();
    if (kind == TOKEN_NONE) return false;
    int previous = m_previousKind;
    // A sign after a number or ")" is binary; at the start, after "(" or after another operator it
    // is a prefix.
    bool prefix = IsPrefixCandidate(kind) && previous != TOKEN_NUMERAL && previous != TOKEN_BLOCK_DEFINE_E;
    // Keeps the kind as read, before any rewriting below, since the shift test compares raw "<"
    // and ">".
    m_previousKind = kind;
    if (kind == TOKEN_LT || kind == TOKEN_GT) {
      if (previous != kind) continue;  // the first half of a shift
      token.SetKind(kind == TOKEN_LT ? TOKEN_LSHIFT : TOKEN_RSHIFT);
      token.SetText(kind == TOKEN_LT ? "<<" : ">>");
      kind = token.GetKind();
    }
    if (prefix) {
      // A prefix plus changes nothing and is dropped.
      if (kind == TOKEN_PLUS) continue;
      token.SetKind(TOKEN_MONADIC);
      // Pushed without popping anything, so stacked prefixes apply from the inside out: -~5
      // becomes 5 ~ -.
      m_stack.push_back(std::move(token));
      continue;
    }
    if (kind == TOKEN_NUMERAL) {
      m_output.push_back(std::move(token));
    } else if (kind == TOKEN_BLOCK_DEFINE_E) {
      while (!m_stack.empty() && !m_stack.back().Is(TOKEN_BLOCK_DEFINE_S)) {
        m_output.push_back(std::move(m_stack.back()));
        m_stack.pop_back();
      }
      if (!m_stack.empty()) m_stack.pop_back();
    } else if (kind == TOKEN_BLOCK_DEFINE_S || m_stack.empty()) {
      m_stack.push_back(std::move(token));
    } else {
      int priority = Priority(kind);
      // Equal priority pops too, which makes operators group from the left: 8 - 3 - 2 becomes 8 3
      // - 2 - and gives 3, not 7.
      while (!m_stack.empty() && !m_stack.back().Is(TOKEN_BLOCK_DEFINE_S) &&
             Priority(m_stack.back().GetKind()) >= priority) {
        m_output.push_back(std::move(m_stack.back()));
        m_stack.pop_back();
      }
      m_stack.push_back(std::move(token));
    }
  }
  while (!m_stack.empty()) {
    m_output.push_back(std::move(m_stack.back()));
    m_stack.pop_back();
  }
  m_valid = true;
  return true;
}

bool CReversePolishNotation::Evaluate(CNumeral& out) const
{
  if (!m_valid) return false;
  std::vector<CNumeral> values;
  for (const CToken& token : m_output) {
    int kind = token.GetKind();
    if (kind == TOKEN_NUMERAL) {
      CNumeral n;
      n.Parse(token.GetText());
      values.push_back(n);
      continue;
    }
    if (kind == TOKEN_MONADIC) {
      // A prefix with no operand is passed over; a lone "-" then fails at the final count.
      if (values.empty()) continue;
      CNumeral& top = values.back();
      const std::string& word = token.GetText();
      if (word == "-")
        top.Negate();
      else if (word == "~")
        top.Invert();
      else
        ApplyCast(top, word);
      continue;
    }
    if (values.size() < 2) return false;
    // The right operand was pushed last, so it comes off first; order matters for "-", "/", "%"
    // and shifts.
    CNumeral right = values.back();
    values.pop_back();
    CNumeral left = values.back();
    values.pop_back();
    if ((kind == TOKEN_SLASH || kind == TOKEN_PERCENT) && right.GetInt() == 0 && right.GetFloat() == 0.0f) return false;
    // Modulo needs a nonzero integer form, even where the float form is nonzero and division would
    // go ahead.
    if (kind == TOKEN_PERCENT && right.GetInt() == 0) return false;
    CNumeral result;
    if (ApplyBinary(kind, left, right, result)) values.push_back(result);
  }
  // Operands with no operator between them, as in "1 2", leave two values and fail here; `out` is
  // then untouched.
  if (values.size() != 1) return false;
  out = values.back();
  return true;
}

bool EvaluateParenthesised(CNumeral& out, CTokenList& list)
{
  std::vector<CToken> tokens;
  int depth = 0;
  for (const CToken* token = list.Current(); token; token = list.Next()) {
    tokens.push_back(*token);
    if (token->Is(TOKEN_BLOCK_DEFINE_S)) {
      ++depth;
    } else if (token->Is(TOKEN_BLOCK_DEFINE_E)) {
      // Only the ")" that brings the depth back to 0 ends the expression: in (1+(2)) the depth
      // runs 1, 2, 1, 0.
      if (--depth == 0) {
        CReversePolishNotation rpn;
        return rpn.Convert(tokens) && rpn.Evaluate(out);
      }
    }
  }
  return false;
}

}  // namespace exfile
