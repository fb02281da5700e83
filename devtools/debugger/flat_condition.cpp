/*
 * Recognises a comparison or other operator between one array element and a literal, and copies
 * out its parts.
 */
#include "devtools/debugger/flat_condition.h"

namespace debugger {

void CFlatCondition::Compile(const IToken* root)
{
  m_element = nullptr;
  EBinaryOp op;
  const IToken *left, *right;
  if (!root || !root->BinaryParts(op, left, right)) return;
  int literalCode;
  int32_t index, literal;
  const SElementCache* element = left->KeptElement(index);
  m_elementLeft = element != nullptr;
  if (!element) element = right->KeptElement(index);
  if (!element || !(m_elementLeft ? right : left)->LiteralInt(literalCode, literal)) return;
  // Set last, since a non-null element marks the form as usable.
  m_element = element;
  m_index = index;
  m_literal = literal;
  m_op = op;
}

}  // namespace debugger
