/*
 * Carries the less frequent work of both stacks: checked writes and file snapshots for the fixed
 * one, growth, bulk pushes and vector snapshots for the growable one.
 */
#include "vm/memory/int_stack.h"

#include "vm/memory/memory_file.h"

namespace korv43vm {

bool CIntStack::Set(int i, int32_t v)
{
  if (i < 0 || i >= m_count) return false;
  m_cells[i] = v;
  return true;
}

bool CIntStack::Save(CWriteFile& file) const
{
  if (!file.WriteInt(m_count)) return false;
  for (int i = 0; i < m_count; ++i)
    if (!file.WriteInt(m_cells[i])) return false;
  return true;
}

bool CIntStack::Restore(CReadFile& file)
{
  const size_t start = file.Position();
  int32_t count = 0;
  if (!file.ReadInt(&count)) return false;
  if (count < 0 || count > kCapacity) {
    // ReadInt succeeded from start, so start lies inside the data and Seek accepts it.
    file.Seek(start);
    return false;
  }
  // Cells go to a local array first, so short data leaves the stack unchanged.
  int32_t cells[kCapacity];
  if (!file.Read(cells, static_cast<size_t>(count) * 4)) {
    file.Seek(start);
    return false;
  }
  for (int i = 0; i < count; ++i) m_cells[i] = cells[i];
  m_count = count;
  return true;
}

CValueStack::CValueStack() { m_cells.Resize(kInitialCells); }

bool CValueStack::PushGrowing(int32_t v)
{
  // One cell stays spare: with 0x4000 cells, the push at top 0x3FFF already grows them to 0x8000.
  if (m_top + 1 >= m_cells.Count()) {
    const size_t grown = m_cells.Count() > 0 ? m_cells.Count() * 2 : kInitialCells;
    if (!m_cells.Resize(grown)) return false;
  }
  m_cells[m_top++] = v;
  return true;
}

bool CValueStack::PushArray(const int32_t* values, size_t n)
{
  const size_t before = m_top;
  for (size_t i = n; i-- > 0;) {
    if (!Push(values[i])) {
      // Putting the top back drops the values already pushed.
      m_top = before;
      return false;
    }
  }
  return true;
}

bool CValueStack::Dup2()
{
  if (m_top < 2) return false;
  // Both values are copied out first, since a growing push may move the cells.
  const int32_t a = m_cells[m_top - 2];
  const int32_t b = m_cells[m_top - 1];
  return Push(a) && Push(b);
}

void CValueStack::Save(std::vector<int32_t>& out) const { out.assign(m_cells.Data(), m_cells.Data() + m_top); }

bool CValueStack::Restore(const std::vector<int32_t>& cells)
{
  m_top = 0;
  for (int32_t v : cells)
    if (!Push(v)) return false;
  return true;
}

}  // namespace korv43vm
