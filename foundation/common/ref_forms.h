#pragma once
// The four forms of the reference-count pair. An implementation derives from one of
// these over its interface, e.g. `class CThing : public common::CPlainRefCount<IThing>`.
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

// For objects embedded in a longer-lived owner: counts, never destroys.
template <class Base>
class COwnedRefCount : public Base {
public:
  using Base::Base;
  virtual ~COwnedRefCount() = default;

  int AddRef() override { return ++m_refs; }
  int Release() override
  {
    --m_refs;
    return m_refs > 0 ? m_refs : 0;
  }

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

}  // namespace common
