/*
 * Gives one field of the shared frame records the operations of a bounded stack; count changes go
 * through SetCount, which works out again whether the columns stand together.
 */
#include "vm/memory/frame_stack.h"

namespace korv43vm {

bool CFrameColumn::Push(int32_t v)
{
  const int n = Count();
  // The return column's last cell, 255, lands in the extra record 256.
  if (n >= kCapacity) return false;
  Cell(n) = v;
  SetCount(n + 1);
  return true;
}

bool CFrameColumn::Pop(int32_t* v)
{
  const int n = Count();
  if (n <= 0) return false;
  *v = Cell(n - 1);
  SetCount(n - 1);
  return true;
}

bool CFrameColumn::Set(int i, int32_t v)
{
  if (i < 0 || i >= Count()) return false;
  Cell(i) = v;
  return true;
}

void CFrameColumn::Assign(const CIntStack& from)
{
  const int n = from.Count();
  for (int i = 0; i < n; ++i) Cell(i) = from.At(i);
  SetCount(n);
}

}  // namespace korv43vm
