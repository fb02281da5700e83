#include "vm/memory/recycle_memory.h"

namespace korv43vm {

bool CRecycleMemoryWrapper::Alloc(int size) {
  if (size < 0) return false;
  memory_->Clear();
  return memory_->Resize(static_cast<size_t>(size));
}

bool CRecycleMemoryWrapper::Resize(int size) {
  if (size < 0) return false;
  return memory_->Resize(static_cast<size_t>(size));
}

}  // namespace korv43vm
