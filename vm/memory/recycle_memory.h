#pragma once
// The IMemory view of one page's byte buffer, handed to script libraries. The page
// owns both the buffer and the view: Release only counts down (never below 0) and
// never deletes.

#include "foundation/common/interface.h"
#include "vm/memory/fast_memory.h"

namespace korv43vm {

class CRecycleMemoryWrapper : public IMemory {
public:
  explicit CRecycleMemoryWrapper(memory::CFastMemory* memory) : m_memory(memory) {}
  virtual ~CRecycleMemoryWrapper() = default;

  int AddRef() override { return ++m_count; }
  int Release() override { return m_count > 0 ? --m_count : 0; }
  bool Alloc(int size) override;
  bool Resize(int size) override;
  void Clear() override { m_memory->Clear(); }
  int GetSize() override { return static_cast<int>(m_memory->Size()); }
  void* GetData() override { return m_memory->Size() == 0 ? nullptr : m_memory->Data(); }

private:
  memory::CFastMemory* m_memory;
  int m_count = 1;
};

}  // namespace korv43vm
