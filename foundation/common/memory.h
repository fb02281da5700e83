#pragma once
// The general growable byte buffer handed between components.
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace common {

// Reference-counted byte buffer (count 1 at creation, guarded by its own section;
// the bytes themselves are not guarded: one thread fills a buffer, then hands it on).
// GetData is null while the size is 0. A size change that cannot be satisfied (a
// negative size or no memory) returns false and leaves the buffer as it was.
class CIMemory : public CLockedRefCount<IMemory> {
public:
  CIMemory() = default;
  CIMemory(const CIMemory&) = delete;
  CIMemory& operator=(const CIMemory&) = delete;
  virtual ~CIMemory();

  // A new heap buffer with count 1, owned by the caller.
  static CIMemory* Create() { return new CIMemory; }

  bool Alloc(int size) override;
  bool Resize(int size) override;
  void Clear() override;
  int GetSize() override;
  void* GetData() override;

  // Like Alloc, but leaves the bytes unset: for writers that fill every byte at once
  // and should not pay for clearing them first.
  bool AllocUninitialized(int size);

private:
  bool Reserve(int capacity);

  char* m_data = nullptr;
  int m_size = 0;
  int m_capacity = 0;
};

}  // namespace common
