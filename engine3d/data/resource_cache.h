#pragma once
// The reference-counted cache of one kind of 3D resource (models, motions, images): one
// class shape, three instances in the resource manager. The cache holds one reference per
// entry. An object whose count falls to 1 (only the cache holds it) marks its key unused;
// the next purge, once per frame step, drops it unless somebody took it again meanwhile.
// Each purge uses the marks up and starts a new round of them: an object marks its key
// once a round, however often it is taken and let go within a frame.
//
// Locks: the cache's own section guards the map and the unused set; an object's count is
// read under the object's own lock, always inside the cache's (cache, then object).
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "foundation/common/ref_forms.h"
#include "foundation/thread/critical_section.h"

namespace engine3d::data {

// T: a counted object of the CLockedCachedRefCount form.
template <class T>
class CResourceCacheManager final : public common::IKeyedPurgeList {
public:
  CResourceCacheManager() = default;
  CResourceCacheManager(const CResourceCacheManager&) = delete;
  CResourceCacheManager& operator=(const CResourceCacheManager&) = delete;
  ~CResourceCacheManager() { Clear(); }

  // The object with a reference added for the caller, or null.
  T* Find(const std::string& key)
  {
    thread::CCriticalLock lock(m_section);
    auto it = m_map.find(key);
    if (it == m_map.end()) return nullptr;
    it->second->AddRef();
    return it->second;
  }
  // False when the key is present; otherwise the cache takes a reference.
  bool Add(const std::string& key, T* object)
  {
    thread::CCriticalLock lock(m_section);
    if (!object || m_map.count(key)) return false;
    object->AddRef();
    m_map.emplace(key, object);
    return true;
  }
  void MarkUnused(const std::string& key) override
  {
    thread::CCriticalLock lock(m_section);
    m_unused.insert(key);
  }
  // Drops each marked object that only the cache holds; the marks are used up.
  void PurgeUnused()
  {
    thread::CCriticalLock lock(m_section);
    std::unordered_set<std::string> marked;
    marked.swap(m_unused);
    NextRound();
    for (const std::string& key : marked) {
      auto it = m_map.find(key);
      if (it == m_map.end() || it->second->RefCount() != 1) continue;
      T* object = it->second;
      m_map.erase(it);
      object->Release();
    }
  }
  // Lets go of every object: its back pointer is cleared first, so that holders elsewhere
  // keep it alive and their last release deletes it without marking anything. The
  // unused set is kept.
  void Clear()
  {
    thread::CCriticalLock lock(m_section);
    for (auto& [key, object] : m_map) {
      object->ClearPurgeList();
      object->Release();
    }
    m_map.clear();
  }

  size_t GetCount()
  {
    thread::CCriticalLock lock(m_section);
    return m_map.size();
  }
  bool IsMarked(const std::string& key)
  {
    thread::CCriticalLock lock(m_section);
    return m_unused.count(key) != 0;
  }

private:
  thread::CCriticalSection m_section;
  std::unordered_map<std::string, T*> m_map;
  std::unordered_set<std::string> m_unused;
};

}  // namespace engine3d::data
