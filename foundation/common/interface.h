#pragma once
// The base every component interface derives from, the GUID by which interfaces are
// handed out, and the two small interfaces that carry data across component borders.
//
// Ownership: a creating operation returns an object with count 1 owned by the receiver;
// an operation handing out an object owned elsewhere adds no reference. An IMemory passed
// into an operation is borrowed, one returned from an operation is owned by the receiver.
#include <cstdint>
#include <cstring>
#include <utility>

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Registry order: Data1, Data2, Data3 compared unsigned, then the bytes of Data4.
inline bool IsGuidLess(const GUID& a, const GUID& b)
{
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  return std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) < 0;
}

class IInterface {
public:
  // The count after the increment.
  virtual int AddRef() = 0;
  // The count after the decrement; 0 when the object was destroyed.
  virtual int Release() = 0;

protected:
  ~IInterface() = default;
};

// A growable byte buffer handed between components.
class IMemory : public IInterface {
public:
  // Empties the buffer and sizes it to n zero bytes; false (nothing changed) when n < 0.
  virtual bool Alloc(int size) = 0;
  // Keeps the first min(old, n) bytes and zero-fills the rest; false when n < 0.
  virtual bool Resize(int size) = 0;
  virtual void Clear() = 0;
  virtual int GetSize() = 0;
  // Null while the size is 0.
  virtual void* GetData() = 0;

protected:
  ~IMemory() = default;
};

// A text out-parameter: the callee calls Set, the caller copies Get. Not reference-counted.
class IString {
public:
  // Never null ("" when empty).
  virtual const char* Get() = 0;
  // Null or "" empties the text.
  virtual void Set(const char* text) = 0;

protected:
  ~IString() = default;
};

namespace common {

// Holds one reference to an interface and releases it when it goes.
template <class T>
class CRef {
public:
  CRef() = default;
  // Takes over a reference the caller owns (a creating operation's result).
  static CRef Adopt(T* p)
  {
    CRef r;
    r.m_p = p;
    return r;
  }
  // Adds a reference of its own to an object owned elsewhere.
  static CRef Share(T* p)
  {
    if (p) p->AddRef();
    return Adopt(p);
  }
  CRef(const CRef& o) : m_p(o.m_p)
  {
    if (m_p) m_p->AddRef();
  }
  CRef(CRef&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  CRef& operator=(CRef o) noexcept
  {
    std::swap(m_p, o.m_p);
    return *this;
  }
  ~CRef() { Reset(); }

  void Reset()
  {
    if (m_p) std::exchange(m_p, nullptr)->Release();
  }
  // Gives the reference away to the caller.
  T* Detach() { return std::exchange(m_p, nullptr); }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

private:
  T* m_p = nullptr;
};

}  // namespace common
