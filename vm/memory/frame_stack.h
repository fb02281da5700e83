#pragma once
// The machine's call frames: one record per call holding the frame's local page, its
// kind and its return address, with the object pages of method calls beside them. The
// four are still seen (by the operations, the debugger and the resume save) as four
// stacks of their own, each with its own count: CFrameColumn gives each of them the
// interface of a CIntStack. In the usual state the frames, kinds and returns stand
// together (the bottom frame has a page and a kind but no return address, every later
// one all three), and a call or a return writes or reads one record and changes one
// depth, after a single test of that depth.
//
// Layout: column c's cell i lives in record i + shift, field c; the return column is
// shifted by one, so that standing together a frame's three cells share the record at
// the depth of its local page.

#include <cstdint>

#include "vm/memory/int_stack.h"

namespace korv43vm {

enum FrameField : int { kFieldLocal = 0, kFieldKind = 1, kFieldReturn = 2, kFieldObject = 3 };

struct FrameRecord {
  int32_t local;
  int32_t kind;
  int32_t ret;     // where the frame returns to
  int32_t object;  // a cell of the object column, which keeps its own depth
};
static_assert(sizeof(FrameRecord) == 16);

class CFrameStack;

// One column of the frame records, with CIntStack's interface and limits.
class CFrameColumn {
public:
  static constexpr int kCapacity = CIntStack::kCapacity;

  bool Push(int32_t v);
  bool Pop(int32_t* v);
  // Top cell (0 when empty).
  int32_t Top() const { return Count() > 0 ? Cell(Count() - 1) : 0; }
  // Cell at depth i from the bottom (0 when out of range).
  int32_t At(int i) const { return i >= 0 && i < Count() ? Cell(i) : 0; }
  bool Set(int i, int32_t v);
  inline int Count() const;
  bool IsFull() const { return Count() >= kCapacity; }
  void Clear() { SetCount(0); }
  // Takes the cells and count of a stack read from a snapshot.
  void Assign(const CIntStack& from);

private:
  friend class CFrameStack;
  CFrameColumn(CFrameStack& owner, FrameField field) : m_owner(owner), m_field(field) {}
  inline int32_t Cell(int i) const;
  inline int32_t& Cell(int i);
  inline void SetCount(int n);

  CFrameStack& m_owner;
  FrameField m_field;
};

class CFrameStack {
public:
  static constexpr int kCapacity = CIntStack::kCapacity;
  // The depth while the locals, kinds and returns do not stand together.
  static constexpr uint32_t kApart = 0xFFFF'FFFFu;

  CFrameStack() = default;
  CFrameStack(const CFrameStack&) = delete;
  CFrameStack& operator=(const CFrameStack&) = delete;

  CFrameColumn& Locals() { return m_locals; }
  CFrameColumn& Kinds() { return m_kinds; }
  CFrameColumn& Returns() { return m_returns; }
  CFrameColumn& Objects() { return m_objects; }
  const CFrameColumn& Locals() const { return m_locals; }

  // While the locals, kinds and returns stand together (as many kinds as local pages, one
  // return fewer, at least one local page), the number of local pages; kApart otherwise.
  // The top frame's three cells then share record Depth() - 1, and a call's go to record
  // Depth(). Above kCapacity exactly when there is no call that keeps them together.
  uint32_t Depth() const { return m_depth; }
  // For a call or return that keeps them together: the new depth, at most kCapacity and
  // at least 1.
  void SetDepth(uint32_t depth) { m_depth = depth; }
  uint32_t ObjectCount() const { return m_counts[kFieldObject]; }
  void SetObjectCount(uint32_t n) { m_counts[kFieldObject] = n; }
  // Record at index i, up to kCapacity (the return column reaches one further).
  FrameRecord& Record(uint32_t i) { return m_records[i]; }

private:
  friend class CFrameColumn;

  int Count(FrameField field) const
  {
    if (field == kFieldObject || m_depth == kApart) return int(m_counts[field]);
    return int(m_depth) - (field == kFieldReturn);
  }
  void SetCount(FrameField field, int n)
  {
    if (m_depth != kApart) {
      m_counts[kFieldLocal] = m_counts[kFieldKind] = m_depth;
      m_counts[kFieldReturn] = m_depth - 1;
    }
    m_counts[field] = uint32_t(n);
    const uint32_t locals = m_counts[kFieldLocal];
    const bool together = locals > 0 && m_counts[kFieldKind] == locals && m_counts[kFieldReturn] + 1 == locals;
    m_depth = together ? locals : kApart;
  }

  FrameRecord m_records[kCapacity + 1] = {};
  uint32_t m_depth = kApart;
  uint32_t m_counts[4] = {};  // per column, while apart; the objects' always
  CFrameColumn m_locals{*this, kFieldLocal};
  CFrameColumn m_kinds{*this, kFieldKind};
  CFrameColumn m_returns{*this, kFieldReturn};
  CFrameColumn m_objects{*this, kFieldObject};
};

int CFrameColumn::Count() const { return m_owner.Count(m_field); }

inline constexpr int32_t FrameRecord::*kFrameFields[] = {&FrameRecord::local, &FrameRecord::kind, &FrameRecord::ret,
                                                         &FrameRecord::object};

int32_t CFrameColumn::Cell(int i) const
{
  return m_owner.m_records[i + (m_field == kFieldReturn)].*kFrameFields[m_field];
}

int32_t& CFrameColumn::Cell(int i) { return m_owner.m_records[i + (m_field == kFieldReturn)].*kFrameFields[m_field]; }

void CFrameColumn::SetCount(int n) { m_owner.SetCount(m_field, n); }

}  // namespace korv43vm
