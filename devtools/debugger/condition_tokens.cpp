/*
 * Holds the nodes of a condition tree and the rules for merging and evaluating them. The Make
 * functions at the end create single nodes, and Append, called on the current root for each token
 * in reading order, fills their empty slots and turns the tree where priorities ask for it. Append
 * takes ownership of both pointers, so a caller must go on with the root it returns. Evaluate then
 * walks down and hands results back up, while EvaluateInt is a shortcut for int values that
 * answers false where Evaluate has to decide. Nodes keep literals and array elements during const
 * evaluation, so one tree must not be evaluated on two threads at once.
 */
#include "devtools/debugger/condition_tokens.h"

#include "devtools/debugger/type_codes.h"
#include "devtools/debugger/variable_reader.h"

namespace debugger {
namespace {

// Only the order of these numbers matters, together with the 50 to 140 of the two-operand
// operators. Postfix below prefix makes `-a[0]` negate the element, and the conditional above
// everything else takes the whole expression before it as its condition.
constexpr int kLeafPriority = 0;
constexpr int kPostfixPriority = 20;
constexpr int kPrefixPriority = 30;
constexpr int kConditionalPriority = 150;

// A larger number binds looser, so `a & b == c` becomes a & (b == c): the 90 of the comparison
// sinks into the right slot of the 100. Operators sharing a number group to the left.
int BinaryPriority(EBinaryOp op)
{
  switch (op) {
  case EBinaryOp::Multiply:
  case EBinaryOp::Divide:
  case EBinaryOp::Modulus: return 50;
  case EBinaryOp::Add:
  case EBinaryOp::Subtract: return 60;
  case EBinaryOp::LeftShift:
  case EBinaryOp::RightShift: return 70;
  case EBinaryOp::Less:
  case EBinaryOp::LessEqual:
  case EBinaryOp::Greater:
  case EBinaryOp::GreaterEqual: return 80;
  case EBinaryOp::Equal:
  case EBinaryOp::NotEqual: return 90;
  case EBinaryOp::BitAnd: return 100;
  case EBinaryOp::BitXor: return 110;
  case EBinaryOp::BitOr: return 120;
  case EBinaryOp::LogicalAnd: return 130;
  case EBinaryOp::LogicalOr: return 140;
  }
  return 0;
}

// An operand's int as EvaluateInt gives it, a literal's kept from the first evaluation on
// (the tree is complete by then).
class CIntOperand {
public:
  // One object serves one operand slot: the state found on the first call is reused without
  // looking at `token` again, so it must be given the same token every time.
  bool Evaluate(const IToken& token, const CDebugVM* context, int& code, int32_t& value) const
  {
    if (m_state == kUnknown) m_state = token.LiteralInt(m_code, m_value) ? kLiteral : kComputed;
    if (m_state == kComputed) return token.EvaluateInt(context, code, value);
    code = m_code;
    value = m_value;
    return true;
  }

private:
  enum : int8_t { kUnknown, kLiteral, kComputed };
  mutable int8_t m_state = kUnknown;
  mutable int m_code = 0;
  mutable int32_t m_value = 0;
};

// Literals, NULL, names and parentheses.
class CLeafToken : public IToken {
public:
  TokenPtr Append(TokenPtr self, TokenPtr token) override
  {
    // A looser token becomes the new root and takes this leaf as its operand: for `a` followed by
    // `+`, the plus gets `a` in its left slot. The raw pointer is taken first because the move
    // into the call empties `token`.
    if (Priority() < token->Priority()) {
      IToken* t = token.get();
      return t->Append(std::move(token), std::move(self));
    }
    // Two leaves in a row, as in `a b`, have no operator to join them, so the merge fails.
    return nullptr;
  }
  int Priority() const override { return kLeafPriority; }
};

class CValueToken final : public CLeafToken {
public:
  // m_isInt is worked out from the member, since the parameter has been moved from by then. This
  // needs m_value to stay declared before m_isInt.
  explicit CValueToken(CTokenResult value) : m_value(std::move(value)), m_isInt(m_value.valid && m_value.IsInt()) {}
  void Evaluate(CTokenResult& out, const CDebugVM*) const override { out = m_value; }
  bool EvaluateInt(const CDebugVM*, int& code, int32_t& value) const override { return LiteralInt(code, value); }
  bool LiteralInt(int& code, int32_t& value) const override
  {
    if (!m_isInt) return false;
    code = m_value.type.code;
    value = m_value.intValue;
    return true;
  }

private:
  CTokenResult m_value;
  bool m_isInt;
};

class CVariableToken final : public CLeafToken {
public:
  explicit CVariableToken(std::string name) : m_name(std::move(name)) {}
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override { out = ResolveVariable(m_name, context); }
  // The pointer stays good as long as this node lives; a subscript keeps it instead of copying the
  // name.
  const std::string* VariableName() const override { return &m_name; }

private:
  std::string m_name;
};

// The inner tree is finished before this node is made and is never merged into again. As a leaf it
// moves as one unit, so in `(a + b) * c` the product takes the whole sum as its left side.
class CParenthesisToken final : public CLeafToken {
public:
  explicit CParenthesisToken(TokenPtr inner) : m_inner(std::move(inner)) {}
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override
  {
    if (m_inner) {
      m_inner->Evaluate(out, context);
    } else {
      out.Reset();
    }
  }

private:
  TokenPtr m_inner;
};

// Prefix operators and casts: one operand.
class CPrefixToken : public IToken {
public:
  TokenPtr Append(TokenPtr self, TokenPtr token) override
  {
    const int mine = Priority(), theirs = token->Priority();
    // The test for a filled operand matters for two prefixes in a row: in `-!a` the minus is still
    // empty, so the not goes inside it and is applied first. Without the test the not would
    // swallow the minus instead.
    if (mine < theirs || (m_operand && theirs == mine)) {
      IToken* t = token.get();
      return t->Append(std::move(token), std::move(self));
    }
    if (!m_operand) {
      m_operand = std::move(token);
      return self;
    }
    IToken* o = m_operand.get();
    // A tighter token goes down into the operand: for `-a.b` the dot takes `a` as its left side
    // and then replaces it here, giving -(a.b).
    m_operand = o->Append(std::move(m_operand), std::move(token));
    // Returning null here lets `self` go, which destroys this node and all it holds.
    if (!m_operand) return nullptr;
    return self;
  }
  int Priority() const override { return kPrefixPriority; }
  bool IsPrefix() const override { return true; }
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override
  {
    if (!m_operand) {
      out.Reset();
      return;
    }
    CTokenResult x;
    m_operand->Evaluate(x, context);
    out = Apply(x);
  }

protected:
  virtual CTokenResult Apply(const CTokenResult& x) const = 0;

private:
  TokenPtr m_operand;
};

class CUnaryToken final : public CPrefixToken {
public:
  explicit CUnaryToken(EUnaryOp op) : m_op(op) {}

private:
  CTokenResult Apply(const CTokenResult& x) const override { return ApplyUnary(m_op, x); }
  EUnaryOp m_op;
};

class CCastToken final : public CPrefixToken {
public:
  explicit CCastToken(int target) : m_target(target) {}

private:
  CTokenResult Apply(const CTokenResult& x) const override { return ApplyCast(m_target, x); }
  int m_target;
};

// Two operand slots: the two-operand operators, the dot and the conditional.
class CTwoSlotToken : public IToken {
public:
  TokenPtr Append(TokenPtr self, TokenPtr token) override
  {
    const int mine = Priority(), theirs = token->Priority();
    // Covers `a * b + c`: 50 is below 60, so the plus becomes the root with the product on its
    // left. After this call the node belongs to the new root, or is gone on failure, so no member
    // may be touched.
    if (mine < theirs) {
      IToken* t = token.get();
      return t->Append(std::move(token), std::move(self));
    }
    if (!m_left) {
      m_left = std::move(token);
      return self;
    }
    if (!m_right) {
      m_right = std::move(token);
      return self;
    }
    // Equal priority with both slots full groups to the left: the second minus in `a - b - c`
    // takes a - b as its left side, so 9 - 4 - 3 gives 2 and not 8.
    if (theirs == mine) {
      IToken* t = token.get();
      return t->Append(std::move(token), std::move(self));
    }
    IToken* r = m_right.get();
    // A tighter token is merged into the right side. For `a + b * c` the times takes `b` out of
    // this slot, the new product comes back into it, and `c` later reaches the product by the same
    // path.
    m_right = r->Append(std::move(m_right), std::move(token));
    if (!m_right) return nullptr;
    return self;
  }

protected:
  TokenPtr m_left, m_right;
};

class CBinaryToken final : public CTwoSlotToken {
public:
  explicit CBinaryToken(EBinaryOp op) : m_op(op) {}
  int Priority() const override { return BinaryPriority(m_op); }
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override
  {
    if (!m_left || !m_right) {
      out.Reset();
      return;
    }
    // Both sides are always evaluated, the logical operators included.
    CTokenResult l, r;
    m_left->Evaluate(l, context);
    m_right->Evaluate(r, context);
    out = ApplyBinary(m_op, l, r);
  }
  bool EvaluateInt(const CDebugVM* context, int& code, int32_t& value) const override
  {
    int lc, rc;
    int32_t l, r;
    // The chain stops at the first operand that has no quick int, and Evaluate then decides. It
    // does not stop on an operand's value: for a logical operator with 0 on the left the right
    // side is still read.
    return m_left && m_right && m_leftInt.Evaluate(*m_left, context, lc, l) &&
           m_rightInt.Evaluate(*m_right, context, rc, r) && ApplyBinaryInts(m_op, l, r, code, value);
  }
  // The pointers handed out belong to this node and hold only while it lives and nothing more is
  // appended to the tree.
  bool BinaryParts(EBinaryOp& op, const IToken*& left, const IToken*& right) const override
  {
    if (!m_left || !m_right) return false;
    op = m_op;
    left = m_left.get();
    right = m_right.get();
    return true;
  }

private:
  EBinaryOp m_op;
  CIntOperand m_leftInt, m_rightInt;
};

class CRefCompareToken final : public CTwoSlotToken {
public:
  explicit CRefCompareToken(bool same) : m_same(same) {}
  // Must equal the priority of == and !=, so that mixed comparisons group from the left: `a == b
  // === c` is (a == b) === c.
  int Priority() const override { return 90; }
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override
  {
    out.Reset();
    if (!m_left || !m_right) return;
    CTokenResult l;
    m_left->Evaluate(l, context);
    if (!IsReferenceCode(l.type.code)) return;  // the right side is not evaluated then
    CTokenResult r;
    m_right->Evaluate(r, context);
    out = CompareReferences(m_same, l, r);
  }

private:
  bool m_same;
};

class CDotToken final : public CTwoSlotToken {
public:
  int Priority() const override { return kPostfixPriority; }
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override
  {
    out.Reset();
    if (!m_left || !m_right) return;
    CTokenResult l;
    m_left->Evaluate(l, context);
    // The right side only gives its name: a plain name has one, anything else none.
    CTokenResult r;
    // The null context keeps the right side from being looked up as a variable of its own; in
    // `a.b` only the text "b" is wanted.
    m_right->Evaluate(r, nullptr);
    out = MemberOf(l, r.name);
  }
};

// The middle tree arrives complete through the constructor. Append fills the left slot with the
// condition and the right slot with the else side, so both are still empty when the node is made.
class CConditionalToken final : public CTwoSlotToken {
public:
  explicit CConditionalToken(TokenPtr thenTree) : m_then(std::move(thenTree)) {}
  int Priority() const override { return kConditionalPriority; }
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override
  {
    out.Reset();
    if (!m_left) return;
    CTokenResult c;
    m_left->Evaluate(c, context);
    // An invalid condition, or one that is neither int nor float, leaves the result invalid and
    // evaluates neither branch.
    if (!c.valid) return;
    bool chooseThen;
    if (c.IsInt()) {
      chooseThen = c.intValue != 0;
    } else if (c.IsFloat()) {
      chooseThen = c.floatValue != 0.0f;
    } else {
      return;
    }
    // Only the chosen branch is evaluated; if its slot is empty, the result stays reset.
    const TokenPtr& chosen = chooseThen ? m_then : m_right;
    if (chosen) chosen->Evaluate(out, context);
  }

private:
  TokenPtr m_then;
};

class CSubscriptToken final : public IToken {
public:
  explicit CSubscriptToken(TokenPtr index) : m_index(std::move(index)) {}
  TokenPtr Append(TokenPtr self, TokenPtr token) override
  {
    const int mine = Priority(), theirs = token->Priority();
    if (mine < theirs) {
      IToken* t = token.get();
      return t->Append(std::move(token), std::move(self));
    }
    if (!m_left) {
      m_left = std::move(token);
      // The name is looked up once here, which is enough because the left side is never replaced
      // once set. In `a[1][2]` the outer subscript has another subscript on its left, so its name
      // is null and the quick int path is closed to it.
      m_leftName = m_left->VariableName();
      return self;
    }
    if (theirs == mine) {
      IToken* t = token.get();
      return t->Append(std::move(token), std::move(self));
    }
    // A complete subscript has no slot left for a tighter token, so `a[0] b` fails to merge.
    return nullptr;
  }
  int Priority() const override { return kPostfixPriority; }
  bool IsSubscript() const override { return true; }
  void Evaluate(CTokenResult& out, const CDebugVM* context) const override
  {
    out.Reset();
    if (!m_left || !m_index) return;
    CTokenResult l, i;
    // An array variable is not read whole for one element.
    if (const std::string* name = m_left->VariableName()) {
      l = ResolveVariableShallow(*name, context);
    } else {
      m_left->Evaluate(l, context);
    }
    m_index->Evaluate(i, context);
    // The shallow read may leave the elements out; the callback then fetches just the one that
    // ElementOf asks for.
    if (l.elementsPending) {
      out = ElementOf(l, i, [&](int32_t e) { return ReadArrayElement(l, e, context); });
    } else {
      out = ElementOf(l, i);
    }
  }
  // An element of a one-dimensional int or bool array variable, read straight from its page.
  bool EvaluateInt(const CDebugVM* context, int& code, int32_t& value) const override
  {
    if (!m_leftName || !m_index) return false;
    int indexCode;
    int32_t index;
    if (!m_indexInt.Evaluate(*m_index, context, indexCode, index)) return false;
    // EvaluateInt can also give a bool, which is not accepted as an index here; Evaluate decides
    // such a case.
    if (!IsIndexCode(indexCode)) return false;
    return ReadIntArrayElement(*m_leftName, m_names, m_cache, context, index, code, value);
  }
  // Only a literal index qualifies, because the kept element then always belongs to the same
  // position. The cache may not have been filled yet when its address is given out, so a reader
  // has to check it.
  const SElementCache* KeptElement(int32_t& index) const override
  {
    int indexCode;
    if (!m_leftName || !m_index || !m_index->LiteralInt(indexCode, index) || !IsIndexCode(indexCode)) return nullptr;
    return &m_cache;
  }

private:
  // Plain, variable and reference ints may index an array.
  static bool IsIndexCode(int c) { return c == code::kInt || c == code::kVarInt || c == code::kRefInt; }

  TokenPtr m_left, m_index;
  const std::string* m_leftName = nullptr;  // the left side's name where it is a variable
  CIntOperand m_indexInt;
  mutable CNameLookup m_names;
  mutable SElementCache m_cache;
};

}  // namespace

TokenPtr MakeIntLiteral(int32_t v) { return std::make_unique<CValueToken>(CTokenResult::Int(v)); }
TokenPtr MakeFloatLiteral(float v) { return std::make_unique<CValueToken>(CTokenResult::Float(v)); }
TokenPtr MakeStringLiteral(std::string v) { return std::make_unique<CValueToken>(CTokenResult::String(std::move(v))); }
TokenPtr MakeBoolLiteral(bool v) { return std::make_unique<CValueToken>(CTokenResult::Bool(v)); }
TokenPtr MakeNullLiteral() { return std::make_unique<CValueToken>(CTokenResult::Null()); }
TokenPtr MakeVariable(std::string name) { return std::make_unique<CVariableToken>(std::move(name)); }
TokenPtr MakeParenthesis(TokenPtr inner) { return std::make_unique<CParenthesisToken>(std::move(inner)); }
TokenPtr MakeUnary(EUnaryOp op) { return std::make_unique<CUnaryToken>(op); }
TokenPtr MakeCast(int target) { return std::make_unique<CCastToken>(target); }
TokenPtr MakeBinary(EBinaryOp op) { return std::make_unique<CBinaryToken>(op); }
TokenPtr MakeRefCompare(bool same) { return std::make_unique<CRefCompareToken>(same); }
TokenPtr MakeDot() { return std::make_unique<CDotToken>(); }
TokenPtr MakeSubscript(TokenPtr index) { return std::make_unique<CSubscriptToken>(std::move(index)); }
TokenPtr MakeConditional(TokenPtr thenTree) { return std::make_unique<CConditionalToken>(std::move(thenTree)); }

}  // namespace debugger
