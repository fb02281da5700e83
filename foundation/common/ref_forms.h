#pragma once
// The seven forms of the reference-count pair. An implementation derives from one of
// these over its interface, e.g. `class CThing : public common::CPlainRefCount<IThing>`.
#include <atomic>
#include <cstdint>
#include <mutex>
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
// Its marks are used up in rounds: the owner calls NextRound as it takes the marks, so
// that an object that has marked its key in the current round need not mark it again.
class IKeyedPurgeList {
public:
  virtual void MarkUnused(const std::string& key) = 0;
  uint64_t Round() const { return m_round.load(); }

protected:
  ~IKeyedPurgeList() = default;
  void NextRound() { m_round.fetch_add(1); }

private:
  std::atomic<uint64_t> m_round{0};
};

// Starts at 1; every change under the object's own lock; the release that reaches 0
// destroys the object (after leaving the lock) and answers 0. The release that leaves one
// holder tells the object's purge list its key after leaving the lock, so that the list's
// lock is never taken inside the object's; it does not tell it again while the list's
// round of marks is the one it marked in (the key is still marked). List and key are
// copied while the lock is held: another holder may destroy the object as soon as it is
// left. The lock is a light one: it guards a few instructions and is never re-entered.
template <class Base>
class CLockedCachedRefCount : public Base {
public:
  using Base::Base;
  virtual ~CLockedCachedRefCount() = default;

  int AddRef() override
  {
    std::lock_guard lock(m_section);
    return ++m_refs;
  }
  int Release() override
  {
    IKeyedPurgeList* list = nullptr;
    std::string key;
    int count;
    {
      std::lock_guard lock(m_section);
      count = --m_refs;
      if (count == 1 && m_list) {
        const uint64_t round = m_list->Round();
        if (round != m_markedRound) {
          m_markedRound = round;
          list = m_list;
          key = m_key;
        }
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
    std::lock_guard lock(m_section);
    return m_refs;
  }
  // Set once by the cache that holds the object; null clears it (the cache let go).
  void SetPurgeList(IKeyedPurgeList* list, std::string key)
  {
    std::lock_guard lock(m_section);
    m_list = list;
    m_key = std::move(key);
    m_markedRound = kNoRound;
  }
  void ClearPurgeList()
  {
    std::lock_guard lock(m_section);
    m_list = nullptr;
  }
  bool HasPurgeList()
  {
    std::lock_guard lock(m_section);
    return m_list != nullptr;
  }

private:
  static constexpr uint64_t kNoRound = ~uint64_t(0);

  thread::CLightSection m_section;
  int m_refs = 1;
  IKeyedPurgeList* m_list = nullptr;
  uint64_t m_markedRound = kNoRound;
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
