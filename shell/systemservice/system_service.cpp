/*
 * Collects the services of the main system into one table on first use and holds the process-wide
 * object that carries it. Methods that need the table bind it themselves and answer false or empty
 * when that fails, so callers need no set-up call beyond CreateSystemService. AskMainSystem goes
 * around the table and works without binding.
 */
#include "shell/systemservice/system_service.h"

#include <memory>

#include "contracts/mainsystem/guids.h"

namespace systemservice {
namespace {

std::unique_ptr<CApp>& Instance()
{
  static std::unique_ptr<CApp> instance;
  return instance;
}

// The answer is an untyped pointer, so the GUID and the type of the target must belong together;
// the cast cannot check it.
template <typename Face>
bool Take(IMainSystem* mainSystem, const GUID& guid, Face*& out)
{
  out = static_cast<Face*>(mainSystem->GetInterface(&guid));
  return out != nullptr;
}

}  // namespace

bool CApp::BindInterfaces()
{
  if (m_bound) return true;
  IMainSystem* m = m_supplier ? m_supplier->GetMainSystem() : nullptr;
  if (!m) return false;
  Faces& f = m_faces;
  // The software graph belongs to the graphics engine, which the supplier answers for.
  auto graph = [&] {
    f.graph = static_cast<IGraph*>(m_supplier->GetComponent(&guids::IGraph));
    return f.graph != nullptr;
  };
  // The chain stops at the first missing service, so its order is the order of the requests.
  if (!Take(m, guids::IGameVersion, f.gameVersion) || !graph() || !Take(m, guids::IFullScreen, f.fullScreen) ||
      !Take(m, guids::IDXOption, f.options) || !Take(m, guids::IKorv40Ini, f.ini) ||
      !Take(m, guids::IKorv4xPath, f.path) || !Take(m, guids::IWindowSetting, f.windowSetting) ||
      !Take(m, guids::IMouseCursorConfig, f.cursorConfig) || !Take(m, guids::IDisableScreensaver, f.screensaver) ||
      !Take(m, guids::IMainWindow3, f.mainWindow) || !Take(m, guids::IOpenWeb, f.openWeb) ||
      !Take(m, guids::IReset2, f.reset) || !Take(m, guids::ISystemVariable, f.systemVariable)) {
    return false;
  }
  m_messages.clear();
  // Set only after the whole chain succeeded, because later calls rely on the table without
  // testing its pointers again.
  m_bound = true;
  return true;
}

void* CApp::AskMainSystem(const GUID& guid)
{
  IMainSystem* m = m_supplier ? m_supplier->GetMainSystem() : nullptr;
  return m ? m->GetInterface(&guid) : nullptr;
}

bool CApp::HasMessage() { return BindInterfaces() && !m_messages.empty(); }

bool CApp::PopMessage(int32_t& message)
{
  if (!BindInterfaces() || m_messages.empty()) return false;
  message = m_messages.front();
  m_messages.pop_front();
  return true;
}

std::string CApp::ManualPath()
{
  if (!BindInterfaces()) return {};
  // The game folder must end with its own backslash, since none is added here.
  std::string path = m_faces.path->GetGameFolder();
  path += "Manual\\index.html";
  return path;
}

bool CreateSystemService(IComponentSupplier* supplier)
{
  // A second call destroys the previous object, so pointers obtained from GetSystemService before
  // it no longer hold.
  Instance() = std::make_unique<CApp>(supplier);
  return true;
}

bool DestroySystemService()
{
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

CApp* GetSystemService() { return Instance().get(); }

}  // namespace systemservice
