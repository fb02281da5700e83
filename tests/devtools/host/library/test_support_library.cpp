// A support library for the host's tests, built in three forms: with every export, without
// CreatePlugin, and without RegisterFunc and UnregisterAll.
#include "tests/devtools/host/library/test_support_library.h"

#include <cstring>

#include "devtools/host/helvo_debug_plugin.h"

namespace {

// There is one state per loaded library; it ends when the last handle is closed.
STestSupportState g_state;

class CTestTool final : public korv40::IHelvoDebugPlugin {
public:
  // m_caption is built from m_name, which works because m_name is declared first. Swapping the two
  // members would read an unconstructed string.
  explicit CTestTool(std::string name) : m_name(std::move(name)), m_caption("caption " + m_name) {}
  int AddRef() override { return ++m_refs; }
  int Release() override
  {
    g_state.calls.push_back("Release " + m_name);
    const int refs = --m_refs;
    if (refs == 0) delete this;
    return refs;
  }
  bool Init() override
  {
    g_state.calls.push_back("Init " + m_name);
    // An empty failInit matches no tool, so all succeed.
    return m_name != g_state.failInit;
  }
  bool Show() override
  {
    g_state.calls.push_back("Show " + m_name);
    return true;
  }
  bool Close() override
  {
    g_state.calls.push_back("Close " + m_name);
    return true;
  }
  const char* GetMenuCaption() override { return m_caption.c_str(); }
  void* GetInterface(const GUID*) override { return nullptr; }

private:
  ~CTestTool() = default;
  int m_refs = 1;
  std::string m_name;
  std::string m_caption;
};

}  // namespace

extern "C" {

// Exported explicitly so that dlsym finds it even if the build hides symbols by default.
[[gnu::visibility("default")]] STestSupportState* TestSupportState() { return &g_state; }

#ifndef TEST_SUPPORT_WITHOUT_CREATE
[[gnu::visibility("default")]] korv40::IHelvoDebugPlugin* CreatePlugin(const char* path)
{
  std::string name = path;
  g_state.calls.push_back("Create " + name);
  // Cuts the tool name out of the path: ".../Zd/ZdParts.so" becomes "ZdParts.so" and then
  // "ZdParts". Without a slash, npos + 1 is 0 and the whole text is kept.
  name = name.substr(name.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  if (name == g_state.nullPlugin) return nullptr;
  return new CTestTool(name);
}
#endif

#ifndef TEST_SUPPORT_WITHOUT_REGISTER
// The current call's number is the stored count plus one: with refuseAt 10, nine names are kept
// and the tenth is not. A refuseAt of 0 never matches.
[[gnu::visibility("default")]] int RegisterFunc(const char* name, korv40::DebugQueryFunction function)
{
  if (!function) return 0;
  // A nonzero int whose low byte is zero still means "refused".
  if (static_cast<int>(g_state.registered.size()) + 1 == g_state.refuseAt) return 0x100;
  g_state.registered.push_back(name);
  return 1;
}

[[gnu::visibility("default")]] void UnregisterAll()
{
  ++g_state.unregisterCalls;
  g_state.registered.clear();
}
#endif
}
