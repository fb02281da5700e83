#pragma once
// The reference count every device object carries. A release that leaves one holder tells
// the engine's list: when that holder is the list itself, its next purge drops the object,
// unless somebody took a reference again in between.
#include "foundation/common/interface.h"

namespace glrenderer {

class IPurgeList {
public:
  virtual void AddPurgeCandidate(IInterface* object) = 0;

protected:
  ~IPurgeList() = default;
};

// Starts at 1; the release that reaches 0 destroys the object.
template <class Base>
class CDeviceRefCount : public Base {
public:
  virtual ~CDeviceRefCount() = default;

  int AddRef() override { return ++m_refs; }
  int Release() override
  {
    const int old = m_refs--;
    if (old <= 1) {
      delete this;
      return 0;
    }
    if (old == 2 && m_purgeList) m_purgeList->AddPurgeCandidate(this);
    return m_refs;
  }
  void SetPurgeList(IPurgeList* list) { m_purgeList = list; }

private:
  int m_refs = 1;
  IPurgeList* m_purgeList = nullptr;
};

}  // namespace glrenderer
