#pragma once
// The seven forms of the reference-count pair. An implementation derives from one of
// these over its interface, e.g. `class CThing : public common::CPlainRefCount<IThing>`.
#include <string>

#include "foundation/common/interface.h"
#include "foundation/thread/critical_section.h"

namespace common {

// Starts at 1; not synchronised (the object is used by one thread at a time); the
// release that reaches 0 destroys the object and answers 0.
template <class Base>
class CPlainRefCount : public Base {
public:
  using Base::Base;
  virtual ~CPlainRefCount() = default;

  int AddRef() override { return ++m_refs; }
  int Release() override
  {
    if (--m_refs > 0) return m_refs;
    delete this;
    return 0;
  }
  // The holders, for copy-on-write: 1 when the caller is the only one.
  int RefCount() const { return m_refs; }

private:
  int m_refs = 1;
};

// Starts at 1; every change under the object's own critical section; the answer never
// goes below 0; the object is destroyed after the section was left.
template <class Base>
class CLockedRefCount : public Base {
public:
  using Base::Base;
  virtual ~CLockedRefCount() = default;

  int AddRef() override { return m_counter.AddRef(); }
  int Release() override
  {
    const int count = m_counter.Release();
    if (count <= 0) delete this;
    return count;
  }

private:
  thread::CRefCounter m_counter;
};

// For objects embedded in a longer-lived owner: counts, never destroys; the count stays
// at 0 once reached, and every release that leaves no holder calls OnUnheld.
template <class Base>
class COwnedRefCount : public Base {
public:
  using Base::Base;
  virtual ~COwnedRefCount() = default;

  int AddRef() override { return ++m_refs; }
  int Release() override
  {
    if (--m_refs > 0) return m_refs;
    m_refs = 0;
    OnUnheld();
    return 0;
  }

protected:
  virtual void OnUnheld() {}

private:
  int m_refs = 1;
};

// For process-wide singletons: AddRef answers 1; Release never destroys the object,
// frees what it holds (ReleaseResources) and answers 0.
template <class Base>
class CFixedRefCount : public Base {
public:
  using Base::Base;
  virtual ~CFixedRefCount() = default;

  int AddRef() override { return 1; }
  int Release() override
  {
    ReleaseResources();
    return 0;
  }

protected:
  virtual void ReleaseResources() {}
};

// The owner of objects it may drop once it is their only holder (see CPurgeableRefCount).
class IPurgeList {
public:
  virtual void AddPurgeCandidate(IInterface* object) = 0;

protected:
  ~IPurgeList() = default;
};

// Starts at 1; not synchronised; the release that reaches 0 destroys the object and
// answers 0. The release that leaves one holder tells the object's purge list, if it has
// one: when that holder is the list itself, its next purge drops the object, unless
// somebody took a reference again in between.
template <class Base>
class CPurgeableRefCount : public Base {
public:
  using Base::Base;
  virtual ~CPurgeableRefCount() = default;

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

// The owner of keyed objects it drops once it is their only holder (see CLockedCachedRefCount).
class IKeyedPurgeList {
public:
  virtual void MarkUnused(const std::string& key) = 0;

protected:
  ~IKeyedPurgeList() = default;
};

// Starts at 1; every change under the object's own critical section; the release that
// reaches 0 destroys the object (after leaving the section) and answers 0. The release
// that leaves one holder tells the object's purge list its key after leaving the section,
// so that the list's lock is never taken inside the object's. List and key are copied
// while the section is held: another holder may destroy the object as soon as it is left.
template <class Base>
class CLockedCachedRefCount : public Base {
public:
  using Base::Base;
  virtual ~CLockedCachedRefCount() = default;

  int AddRef() override
  {
    thread::CCriticalLock lock(m_section);
    return ++m_refs;
  }
  int Release() override
  {
    IKeyedPurgeList* list = nullptr;
    std::string key;
    int count;
    {
      thread::CCriticalLock lock(m_section);
      count = --m_refs;
      if (count == 1 && m_list) {
        list = m_list;
        key = m_key;
      }
    }
    if (count <= 0) {
      delete this;
      return 0;
    }
    if (list) list->MarkUnused(key);
    return count;
  }
  int RefCount()
  {
    thread::CCriticalLock lock(m_section);
    return m_refs;
  }
  // Set once by the cache that holds the object; null clears it (the cache let go).
  void SetPurgeList(IKeyedPurgeList* list, std::string key)
  {
    thread::CCriticalLock lock(m_section);
    m_list = list;
    m_key = std::move(key);
  }
  void ClearPurgeList()
  {
    thread::CCriticalLock lock(m_section);
    m_list = nullptr;
  }
  bool HasPurgeList()
  {
    thread::CCriticalLock lock(m_section);
    return m_list != nullptr;
  }

private:
  thread::CCriticalSection m_section;
  int m_refs = 1;
  IKeyedPurgeList* m_list = nullptr;
  std::string m_key;
};

// For objects their holder keeps alive whatever the count says (test fakes, probes on the
// stack): starts at 1, never destroys, and shows the count, so a holder can check that
// every reference it handed out came back; a release too many leaves it below 0.
template <class Base>
class CKeptRefCount : public Base {
public:
  using Base::Base;
  virtual ~CKeptRefCount() = default;

  int AddRef() override { return ++m_refs; }
  int Release() override { return --m_refs; }
  int RefCount() const { return m_refs; }

private:
  int m_refs = 1;
};

}  // namespace common
