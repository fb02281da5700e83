/*
 * Connects the fake's interface objects to the fake that owns them and hands them out by GUID. The
 * objects keep no settings of their own: they read and count through their back pointer, so a test
 * can change a field and the next call sees it.
 */
#include "testsupport/fakes/fake_main_system.h"

namespace testsupport::fakes {

// Each nested object needs its owner before its first use; a newly added one must be linked here
// too, or its methods would follow an unset pointer.
FakeMainSystem::FakeMainSystem()
{
  m_path.m = m_ini.m = this;
  m_winMsg.m = this;
  m_shutdown.m = this;
  m_reset.m = this;
  m_timer.m = this;
  m_debugMode.m = this;
  m_debugFile.m = this;
  m_gameVersion.m = this;
  m_keyState.m = this;
}

void* FakeMainSystem::GetInterface(const GUID* guid)
{
  namespace iid = korv43vm::iid;
  // Tested before the GUIDs, so an entry in `missing` hides an interface that the fake does have.
  if (!guid || missing.count(guid->Data1)) return nullptr;
  const GUID& g = *guid;
  if (g == iid::kWinMsg) return static_cast<korv43vm::IWinMsg*>(&m_winMsg);
  if (g == iid::kShutdown) return static_cast<korv43vm::IShutdown*>(&m_shutdown);
  if (g == iid::kReset) return static_cast<korv43vm::IReset*>(&m_reset);
  if (g == iid::kKorv4xPath) return static_cast<IKorv4xPath*>(&m_path);
  // One object answers both settings GUIDs. The cast picks the exact interface before the pointer
  // becomes void*, since the caller casts it back without any adjustment.
  if (g == iid::kKorv40Ini) return static_cast<IKorv40Ini*>(&m_ini);
  if (g == iid::kKorv40Ini2) return static_cast<IKorv40Ini2*>(&m_ini);
  if (g == iid::kTimer) return static_cast<korv43vm::ITimer*>(&m_timer);
  if (g == iid::kDebugMode) return static_cast<korv43vm::IDebugMode*>(&m_debugMode);
  if (g == iid::kDebugFile) return static_cast<korv43vm::IDebugFile*>(&m_debugFile);
  if (g == iid::kGameVersion) return static_cast<korv43vm::IGameVersion*>(&m_gameVersion);
  if (g == iid::kKeyState) return static_cast<korv43vm::IKeyState*>(&m_keyState);
  return nullptr;
}

}  // namespace testsupport::fakes
