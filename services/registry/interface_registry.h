#pragma once
// The process-wide interface registry. In practice it holds one entry, the main system
// under IID_IMainSystem; entries hold no reference. It exists from the first component
// creation until the last component destruction.
#include <map>

#include "contracts/mainsystem/interfaces.h"

namespace korv40::mainsystem {

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const { return IsGuidLess(a, b); }
};

class CApp {
public:
  // Inserts (or finds) the main system's key; the caller stores the value.
  IMainSystem*& RegisterMainSystem() { return m_entries[IID_IMainSystem]; }
  IMainSystem* Find(const GUID& guid) const;

private:
  std::map<GUID, IMainSystem*, GuidLess> m_entries;
};

// Deletes any registry and makes a new, empty one the global one; true.
bool CreateInterfaceRegistry();
void DestroyInterfaceRegistry();
// The global registry, or null.
CApp* GetInterfaceRegistry();

// The main system found in the registry; null without registry or entry.
IMainSystem* GetMainSystem();

}  // namespace korv40::mainsystem
