#pragma once
// The IMemory view of one page's byte buffer, handed to script libraries. The page
// owns both the buffer and the view: Release only counts down (never below 0) and
// never deletes.

#include "foundation/common/interface.h"
#include "vm/memory/fast_memory.h"

namespace korv43vm {

class CRecycleMemoryWrapper : public IMemory {
 public:
  explicit CRecycleMemoryWrapper(memory::CFastMemory* memory) : memory_(memory) {}
  virtual ~CRecycleMemoryWrapper() = default;

  int AddRef() override { return ++count_; }
  int Release() override { return count_ > 0 ? --count_ : 0; }
  bool Alloc(int size) override;
  bool Resize(int size) override;
  void Clear() override { memory_->Clear(); }
  int GetSize() override { return static_cast<int>(memory_->Size()); }
  void* GetData() override { return memory_->Size() == 0 ? nullptr : memory_->Data(); }

 private:
  memory::CFastMemory* memory_;
  int count_ = 1;
};

}  // namespace korv43vm
