#pragma once
// Constant expressions: infix tokens converted to postfix order (prefix "-", "~" and type
// casts bind tightest; a lone "<" or ">" vanishes and two make a shift) and evaluated into
// one number. Nothing here writes a message; callers report a false answer.
#include <vector>

#include "datafiles/deftext/numeral.h"
#include "datafiles/deftext/token.h"

namespace exfile {

class CTokenList;

class CReversePolishNotation {
public:
  virtual ~CReversePolishNotation() = default;

  // False as soon as a token cannot be converted (an end token).
  bool Convert(const std::vector<CToken>& tokens);
  // False without a successful Convert, on a missing operand, a division by zero, or when
  // not exactly one value remains.
  bool Evaluate(CNumeral& out) const;


private:
  std::vector<CToken> m_output;
  std::vector<CToken> m_stack;
  int m_previousKind = TOKEN_NONE;
  bool m_valid = false;
};

// The list's cursor stands on "("; the tokens up to its matching ")" are evaluated and the
// cursor is left on that ")". When the tokens run out first: false with the cursor at the end.
bool EvaluateParenthesised(CNumeral& out, CTokenList& list);

}  // namespace exfile
