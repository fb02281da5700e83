#pragma once
// The machine's stacks: CIntStack, a fixed stack of 256 cells used for the call
// frames, and CValueStack, the growable stack of untyped 32-bit cells every
// instruction works on. Both refuse to run past their ends: a push on a full
// CIntStack and a pop of an empty stack fail instead of touching memory outside.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vm/memory/fast_memory.h"

namespace korv43vm {

class CReadFile;
class CWriteFile;

class CIntStack {
public:
  static constexpr int kCapacity = 256;

  bool Push(int32_t v)
  {
    if (m_count >= kCapacity) return false;
    m_cells[m_count++] = v;
    return true;
  }
  bool Pop(int32_t* v)
  {
    if (m_count <= 0) return false;
    *v = m_cells[--m_count];
    return true;
  }
  // Top cell (0 when empty).
  int32_t Top() const { return m_count > 0 ? m_cells[m_count - 1] : 0; }
  // Top and Pop for a caller that has just tested Count() > 0 itself, so the hot return
  // path does not test it again.
  int32_t TopKnown() const { return m_cells[m_count - 1]; }
  void DropKnown() { --m_count; }
  // The cell below the top, for a caller that has tested Count() > 1.
  int32_t BelowTopKnown() const { return m_cells[m_count - 2]; }
  // Push for a caller that has just tested !IsFull() itself.
  void PushKnown(int32_t v) { m_cells[m_count++] = v; }
  // Cell at depth i from the bottom (0 when out of range).
  int32_t At(int i) const { return i >= 0 && i < m_count ? m_cells[i] : 0; }
  bool Set(int i, int32_t v);
  int Count() const { return m_count; }
  bool IsFull() const { return m_count >= kCapacity; }
  void Clear() { m_count = 0; }

  // The count then the cells, each 32 bits.
  bool Save(CWriteFile& file) const;
  // Reads a count and that many cells; false, with the stack unchanged, when the data
  // is short or the count is negative or above kCapacity.
  bool Restore(CReadFile& file);

private:
  int32_t m_cells[kCapacity] = {};
  int m_count = 0;
};

class CValueStack {
public:
  static constexpr size_t kInitialCells = 0x4000;

  CValueStack();

  // Doubles the cell count when top + 1 reaches it, keeping the top's index. False
  // only when memory runs out (the stack is then unchanged).
  bool Push(int32_t v)
  {
    if (m_top + 1 >= m_cells.Count()) return PushGrowing(v);
    m_cells[m_top++] = v;
    return true;
  }
  bool Pop(int32_t* v)
  {
    if (m_top == 0) return false;
    *v = m_cells[--m_top];
    return true;
  }
  // Top cell, or the cell `depth` below it; 0 when there is no such cell.
  int32_t Peek(size_t depth = 0) const { return depth < m_top ? m_cells[m_top - 1 - depth] : 0; }
  // Pushes values[n-1] first and values[0] last.
  bool PushArray(const int32_t* values, size_t n);
  // values[0] receives the top, values[1] the next; false (nothing popped) when fewer
  // than n cells are on the stack.
  bool PopArray(int32_t* values, size_t n)
  {
    if (n > m_top) return false;
    for (size_t i = 0; i < n; ++i) values[i] = m_cells[--m_top];
    return true;
  }
  // Pushes copies of the top two cells in their order.
  bool Dup2();

  size_t Depth() const { return m_top; }
  // Current cell count (the limit before the next growth).
  size_t CellCount() const { return m_cells.Count(); }
  // Cell i from the bottom, for the machine's own bookkeeping; i < Depth().
  int32_t& operator[](size_t i) { return m_cells[i]; }
  void Clear() { m_top = 0; }
  // The cells and the depth as raw storage, for the interpreter loop that keeps the top
  // in a local while no handler runs; the pointer is stale after any growth.
  int32_t* Cells() { return m_cells.Data(); }
  void SetDepth(size_t top) { m_top = top; }

  void Save(std::vector<int32_t>& out) const;
  bool Restore(const std::vector<int32_t>& cells);

private:
  // The rare path of Push: grows the cells, then pushes.
  bool PushGrowing(int32_t v);

  memory::CFastIntVector m_cells;
  size_t m_top = 0;
};

}  // namespace korv43vm
