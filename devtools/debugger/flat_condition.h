#pragma once
// A condition of the shape `name[literal] op literal` (the element on either side), decided
// straight from the element its subscript node keeps: while the machine's page-change
// count stays that is a few loads and the operator, no walk of the tree. Where the kept
// element cannot answer, the tree decides (and keeps the element again).
#include <cstdint>

#include "devtools/debugger/condition_ops.h"
#include "devtools/debugger/condition_tokens.h"
#include "devtools/debugger/debug_vm.h"
#include "devtools/debugger/variable_reader.h"

namespace debugger {

class CFlatCondition {
public:
  // Takes the shape from a complete tree that lives as long as this form is used; a tree of
  // any other shape (or none) leaves the form empty.
  void Compile(const IToken* root);
  // The tree's EvaluateInt answer where the kept element gives it; false where the tree
  // must decide.
  bool EvaluateInt(const CDebugVM* context, int& code, int32_t& value) const
  {
    int32_t element;
    if (!m_element || !ReadKeptElement(*m_element, context, m_index, code, element)) return false;
    return m_elementLeft ? ApplyBinaryInts(m_op, element, m_literal, code, value)
                         : ApplyBinaryInts(m_op, m_literal, element, code, value);
  }

private:
  const SElementCache* m_element = nullptr;
  int32_t m_index = 0, m_literal = 0;
  EBinaryOp m_op = EBinaryOp::Equal;
  bool m_elementLeft = true;
};

}  // namespace debugger
