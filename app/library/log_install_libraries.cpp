// "OutputLog" over the debug-mode log component (shared with the report function's sink,
// so one reference serves both) and "InstallInfo" over the registry and the start-up file.
#include "app/library/log_install_libraries.h"

#include "contracts/folders/folder_interfaces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/path_text.h"
#include "foundation/report/report.h"
#include "platform/system/registry_store.h"
#include "services/registry/interface_registry.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using namespace korv43vm::hll::binding;

// Asked for at each use, so the functions below follow the report sink as it is set or cleared;
// null means there is no log component.
IOutputLog* Log() { return report::LogSink(); }

// -1 marks that no log was made because the component is absent.
int CreateLog(std::string name) { return Log() ? Log()->Create(name.c_str()) : -1; }
void AppendLog(int log, std::string text)
{
  if (IOutputLog* l = Log()) l->Append(log, text.c_str());
}
void ClearLog(int log)
{
  if (IOutputLog* l = Log()) l->Clear(log);
}
// Answers 1 or 0 as an int, where the two functions after it answer a bool.
int SaveLog(int log, std::string file) { return Log() && Log()->SaveToFile(log, file.c_str()) ? 1 : 0; }
bool SetLogSaveFile(int log, std::string file) { return Log() && Log()->SetSaveFileName(log, file.c_str()); }
bool ClearLogSaveFile(int log) { return Log() && Log()->ClearSaveFileName(log); }

constexpr TableRow kOutputLog[] = {
    Row<&CreateLog>(0, "CreateLog"),
    Row<&AppendLog>(1, "AppendLog"),
    Row<&ClearLog>(2, "ClearLog"),
    Row<&SaveLog>(3, "SaveLog"),
    Row<&SetLogSaveFile>(4, "SetLogSaveFile"),
    Row<&ClearLogSaveFile>(5, "ClearLogSaveFile"),
};
static_assert(RowsInPlace(kOutputLog));

// Looks for a key of the given name under the machine-wide root; the key's existence is the whole
// test, and no value in it is read.
bool IsGameRegistered(std::string name)
{
  return platform::system::RegistryKeyExists(platform::system::RegistryRoot::LocalMachine,
                                             "SOFTWARE\\ZureruvUrerGames\\" + name);
}

int GetInstallKind()
{
  // 0 means the start-up file cannot be reached, which keeps it apart from the kinds 1 and 2.
  IMainSystem* main = korv40::mainsystem::GetMainSystem();
  auto* ini = main ? static_cast<IKorv40Ini2*>(main->GetInterface(&guids::IKorv40Ini2)) : nullptr;
  if (!ini) return 0;
  const char* name = ini->GetRegName();
  // A null name is treated as empty and so gives kind 1.
  return InstallKindOf(name ? name : "");
}

constexpr TableRow kInstallInfo[] = {
    Row<&IsGameRegistered>(0, "IsGameRegistered"),
    Row<&GetInstallKind>(1, "GetInstallKind"),
};
static_assert(RowsInPlace(kInstallInfo));

}  // namespace

const korv43vm::HLLDispatcher OutputLog_Dispatch = &korv43vm::hll::TableDispatcher<kOutputLog>;
const korv43vm::HLLDispatcher InstallInfo_Dispatch = &korv43vm::hll::TableDispatcher<kInstallInfo>;

int InstallKindOf(const std::string& regName)
{
  // The name is code page 932: a trail byte 0x5C is no separator.
  const std::string last = common::GetFileNamePart(regName);
  // "Games\DLTitle" leaves "DLTitle" and gives 2, while "Games\dlTitle" gives 1. The length is
  // tested first, so a name of one letter also gives 1.
  return last.size() >= 2 && last[0] == 'D' && last[1] == 'L' ? 2 : 1;
}

const char* Log_GetSaveFolderName()
{
  // Static, because the caller receives a pointer into it; once filled, the string is not changed
  // again.
  static std::string folder;
  // While the folder is unknown the string stays empty, so the next call tries again.
  if (folder.empty()) {
    IMainSystem* main = korv40::mainsystem::GetMainSystem();
    auto* path = main ? static_cast<IKorv4xPath*>(main->GetInterface(&guids::IKorv4xPath)) : nullptr;
    // "LOG" is appended with no separator put in: "C:\User\" becomes "C:\User\LOG".
    if (path && path->GetUserFolder()) folder = std::string(path->GetUserFolder()) + "LOG";
  }
  return folder.c_str();
}

}  // namespace shelllibs
