#pragma once
// The IMemory view of one page's byte buffer, handed to script libraries. The page
// owns both the buffer and the view: the count never deletes it.

#include "foundation/common/ref_forms.h"
#include "vm/memory/fast_memory.h"

namespace korv43vm {

class CRecycleMemoryWrapper : public common::COwnedRefCount<IMemory> {
public:
  explicit CRecycleMemoryWrapper(memory::CFastMemory* memory) : m_memory(memory) {}
  virtual ~CRecycleMemoryWrapper() = default;

  bool Alloc(int size) override;
  bool Resize(int size) override;
  void Clear() override { m_memory->Clear(); }
  int GetSize() override { return static_cast<int>(m_memory->Size()); }
  void* GetData() override { return m_memory->Size() == 0 ? nullptr : m_memory->Data(); }

private:
  memory::CFastMemory* m_memory;
};

}  // namespace korv43vm
