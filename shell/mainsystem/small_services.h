#pragma once
// Small services the main system owns for its whole life.
#include <cstdint>
#include <vector>

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/interfaces.h"
#include "foundation/report/report.h"

// {E9642CD4-0016-4768-8631-3B719569C32E}: the face the machine sets the version through.
using IGameVersion = korv43vm::IGameVersion;

namespace korv40 {

class CGameVersion : public IGameVersion {
public:
  void Set(int version) override { m_version = version; }
  int Get() override { return m_version; }

private:
  int m_version = 100;
};

class CIDEWnd : public IIDEWnd {
public:
  uintptr_t Get() override { return m_window; }
  void SetWindow(uintptr_t window) { m_window = window; }

private:
  uintptr_t m_window = 0;
};

class CSetCallback : public ISetCallback {
public:
  ~CSetCallback() override { m_objects.clear(); }
  void Add(IInterface* object) override
  {
    if (object) m_objects.push_back(object);
  }
  // Releases every registered object and empties the list.
  void ReleaseAll()
  {
    std::vector<IInterface*> objects;
    objects.swap(m_objects);
    for (IInterface* o : objects) o->Release();
  }
  size_t Count() const { return m_objects.size(); }

private:
  std::vector<IInterface*> m_objects;
};

}  // namespace korv40
