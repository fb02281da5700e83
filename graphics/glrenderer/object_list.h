#pragma once
// The engine's list of one kind of device object. The list holds a reference to each
// object it handed out; an object whose outside holders all let go becomes a purge
// candidate and goes at the next purge, unless it was taken up again in between, so
// objects dropped and re-acquired within a frame cost nothing.
#include <algorithm>
#include <set>
#include <vector>

#include "foundation/common/ref_forms.h"

namespace glrenderer {

template <class T>
class CGraphicsObjectManager final : public common::IPurgeList {
public:
  CGraphicsObjectManager() = default;
  ~CGraphicsObjectManager() { Clear(); }
  CGraphicsObjectManager(const CGraphicsObjectManager&) = delete;
  CGraphicsObjectManager& operator=(const CGraphicsObjectManager&) = delete;

  // Takes the list's reference on a new object (count 1 -> 2) and returns it.
  T* Add(T* object)
  {
    object->SetPurgeList(this);
    object->AddRef();
    m_objects.push_back(object);
    return object;
  }

  void AddPurgeCandidate(IInterface* object) override { m_candidates.insert(object); }

  void Purge()
  {
    // Taken first: the AddRef / Release probe below reports its object again.
    const std::set<IInterface*> candidates = std::move(m_candidates);
    for (IInterface* candidate : candidates) {
      auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](T* o) { return o == candidate; });
      if (it == m_objects.end()) continue;
      T* object = *it;
      object->AddRef();
      if (object->Release() != 1) continue;
      m_objects.erase(it);
      object->SetPurgeList(nullptr);
      object->Release();
    }
    m_candidates.clear();
  }

  // Lets go of every object; outside holders keep theirs alive.
  void Clear()
  {
    m_candidates.clear();
    std::vector<T*> objects = std::move(m_objects);
    m_objects.clear();
    for (T* object : objects) {
      object->SetPurgeList(nullptr);
      object->Release();
    }
  }

  const std::vector<T*>& Objects() const { return m_objects; }
  size_t GetCandidateCount() const { return m_candidates.size(); }

private:
  std::vector<T*> m_objects;
  std::set<IInterface*> m_candidates;
};

}  // namespace glrenderer
