// The support library of the debug tools, "Zd/VaRudava.so": it keeps the query functions
// the host registers and makes the three library tools, which read the game through them
// (the log, the parts tree, the sound rows). The tools' code lives in this library; a
// tool is made only for its own file name under the folder the host names.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devtools/host/helvo_debug_plugin.h"
#include "foundation/common/ref_forms.h"
#include "devtools/support/tool_rows.h"
#include "devtools/support/tool_window.h"

namespace support {
namespace {

std::vector<std::pair<std::string, korv40::DebugQueryFunction>>& Registered()
{
  static std::vector<std::pair<std::string, korv40::DebugQueryFunction>> functions;
  return functions;
}

korv40::DebugQueryFunction FindRegistered(const char* name)
{
  for (const auto& [registered, function] : Registered()) {
    if (registered == name) return function;
  }
  return nullptr;
}

struct SToolKind {
  const char* name;
  const char* caption;  // code page 932
  std::vector<std::string> (*rows)(FindQuery find);
};

const SToolKind kTools[] = {
    {"ZdLogViewer", "Log", &LogToolRows},
    {"ZdParts", "Parts", &PartsToolRows},
    {"ZdSound", "Sound", &SoundToolRows},
};

class CTool final : public common::CPlainRefCount<korv40::IHelvoDebugPlugin> {
public:
  explicit CTool(const SToolKind& kind) : m_kind(kind), m_window([this] { return m_kind.rows(&FindRegistered); }) {}
  bool Init() override { return true; }
  // Without a desktop there is no window to open; the tool still counts as shown.
  bool Show() override
  {
    m_window.Open(m_kind.caption);
    return true;
  }
  bool Close() override
  {
    m_window.Close();
    return true;
  }
  const char* GetMenuCaption() override { return m_kind.caption; }
  void* GetInterface(const GUID*) override { return nullptr; }

private:
  ~CTool() = default;
  const SToolKind& m_kind;
  CToolWindow m_window;
};

}  // namespace
}  // namespace support

extern "C" {

[[gnu::visibility("default")]] korv40::IHelvoDebugPlugin* CreatePlugin(const char* path)
{
  if (!path) return nullptr;
  std::string name = path;
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (const support::SToolKind& kind : support::kTools) {
    if (name == std::string(kind.name) + ".so") return new support::CTool(kind);
  }
  return nullptr;
}

[[gnu::visibility("default")]] int RegisterFunc(const char* name, korv40::DebugQueryFunction function)
{
  if (!name || !*name || !function) return 0;
  for (auto& [registered, existing] : support::Registered()) {
    if (registered == name) {
      existing = function;
      return 1;
    }
  }
  support::Registered().emplace_back(name, function);
  return 1;
}

[[gnu::visibility("default")]] void UnregisterAll() { support::Registered().clear(); }
}
