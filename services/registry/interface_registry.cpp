/*
 * Holds the process-wide registry in a function-local static and answers interface lookups from
 * it. GetMainSystem searches the registry on each call, so it gives null before creation and after
 * destruction. Creation also hands the report function a lookup that takes the same path.
 */
#include "services/registry/interface_registry.h"

#include <memory>

#include "foundation/report/report.h"

namespace korv40::mainsystem {
namespace {

std::unique_ptr<CApp>& Global()
{
  static std::unique_ptr<CApp> app;
  return app;
}

// What the report function asks of the main system.
void* LookupForReport(const GUID& guid)
{
  IMainSystem* main = GetMainSystem();
  return main ? main->GetInterface(&guid) : nullptr;
}

}  // namespace

IMainSystem* CApp::Find(const GUID& guid) const
{
  // A key that was registered but not yet given its value is found here holding null, so callers
  // cannot tell it from an unknown key.
  auto it = m_entries.find(guid);
  return it == m_entries.end() ? nullptr : it->second;
}

bool CreateInterfaceRegistry()
{
  Global() = std::make_unique<CApp>();
  report::SetMainSystemLookup(&LookupForReport);
  return true;
}

void DestroyInterfaceRegistry() { Global().reset(); }

CApp* GetInterfaceRegistry() { return Global().get(); }

IMainSystem* GetMainSystem()
{
  CApp* app = Global().get();
  return app ? app->Find(IID_IMainSystem) : nullptr;
}

}  // namespace korv40::mainsystem
