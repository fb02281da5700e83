#pragma once
// The nodes of a parsed condition. Each newly read token is merged into the tree by
// Append on the root; priorities decide the shape (a lower number binds tighter, equal
// priorities group to the left). An empty operand slot evaluates as invalid.
#include <memory>
#include <string>

#include "devtools/debugger/condition_ops.h"
#include "devtools/debugger/debug_vm.h"
#include "devtools/debugger/token_result.h"

namespace debugger {

struct SElementCache;
class IToken;
using TokenPtr = std::unique_ptr<IToken>;

class IToken {
public:
  virtual ~IToken() = default;
  // Merges `token` into the tree whose root is `self` (this node); the new root, or null
  // when the two cannot be merged (both are destroyed then).
  virtual TokenPtr Append(TokenPtr self, TokenPtr token) = 0;
  virtual int Priority() const = 0;
  // A null context reads no variable (a name then gives an invalid result keeping it).
  virtual void Evaluate(CTokenResult& out, const CDebugVM* context) const = 0;
  // Prefix operators and casts keep the parser expecting an operand; a subscript keeps it
  // expecting an operator.
  virtual bool IsPrefix() const { return false; }
  virtual bool IsSubscript() const { return false; }
  // The name of a variable token; null for every other token.
  virtual const std::string* VariableName() const { return nullptr; }
  // The value where it is a valid int or bool that can be had without building results
  // (its code and value); false where Evaluate must decide. Whenever this gives true,
  // Evaluate gives a valid result of the same code and value.
  virtual bool EvaluateInt(const CDebugVM*, int&, int32_t&) const { return false; }
  // A literal's int or bool, the same as EvaluateInt gives in every context; false for
  // every other token.
  virtual bool LiteralInt(int&, int32_t&) const { return false; }
  // The operator and both operands of a complete two-operand operator; false for every
  // other token.
  virtual bool BinaryParts(EBinaryOp&, const IToken*&, const IToken*&) const { return false; }
  // For a variable subscripted by a literal that is a valid index type: the literal and
  // where the node keeps the element it read last (EvaluateInt fills it). Null for every
  // other token.
  virtual const SElementCache* KeptElement(int32_t&) const { return nullptr; }
};

TokenPtr MakeIntLiteral(int32_t value);
TokenPtr MakeFloatLiteral(float value);
TokenPtr MakeStringLiteral(std::string value);
TokenPtr MakeBoolLiteral(bool value);
TokenPtr MakeNullLiteral();
TokenPtr MakeVariable(std::string name);
TokenPtr MakeParenthesis(TokenPtr inner);
TokenPtr MakeUnary(EUnaryOp op);
// 10 int, 11 float, 12 string, 47 bool.
TokenPtr MakeCast(int targetCode);
TokenPtr MakeBinary(EBinaryOp op);
// "===" (same) or "!==".
TokenPtr MakeRefCompare(bool same);
TokenPtr MakeDot();
TokenPtr MakeSubscript(TokenPtr index);
TokenPtr MakeConditional(TokenPtr thenTree);

}  // namespace debugger
