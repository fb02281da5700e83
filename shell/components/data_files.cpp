/*
 * Carries out the data-file steps directly on the main definition reader list and the archive
 * factory, whose state lives behind the MainEXFile and OPK functions. CreateDefinitionReaders sets
 * the message box handler before it initialises the list, and LoadMainDefinitions hands over the
 * code name and debug flag as one start-up record.
 */
#include "shell/components/data_files.h"

#include "datafiles/archive/opkfactory.h"
#include "datafiles/definitions/services.h"
#include "datafiles/mainex/main_ex_file.h"
#include "contracts/mainsystem/guids.h"
#include "shell/notices/message_boxes.h"
#include "contracts/startup/ini_interfaces.h"
#include "contracts/machine/host_faces.h"

namespace components {

bool CreateDefinitionReaders(const ComponentContext&)
{
  // The readers report a failed load in the game's own box: captioned with the game name,
  // owned by the main window.
  exfile::SetMessageBoxHandler([](const std::string& text) { usernotice::ShowMessageBox(text); });
  return MainEXFile_Init();
}

bool DestroyDefinitionReaders()
{
  // The list is looked up before the release, as the result must tell whether one existed.
  if (!MainEXFile_GetMainList()) return false;
  MainEXFile_Term();
  return true;
}

bool CreateArchiveFactory(const ComponentContext&) { return CreateOPKFactory(); }

bool LoadMainDefinitions(IMainSystem* mainSystem)
{
  if (!mainSystem) return false;
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  if (!ini) return false;
  auto* debug = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));

  MainEXFileStartup startup;
  // A null code name is not assigned, so startup.codeName keeps its default and the load is still
  // tried.
  if (const char* codeName = ini->GetCodeName()) startup.codeName = codeName;
  startup.debugMode = debug && debug->IsDebugMode();
  return MainEXFile_LoadMain(startup);
}

std::string MainDefinitionString(const char* name, const char* defaultText)
{
  // Null arguments are passed on as empty strings.
  return MainEXFile_GetString(name ? name : "", defaultText ? defaultText : "", 0);
}

bool IsEveryArchiveRebuilt() { return IsEveryOPKRebuilt(); }

void* DefinitionReaderListAddRef()
{
  IEXReaderList* list = MainEXFile_GetMainList();
  // The added reference belongs to the caller, who has to release it. ArchiveFactory below adds
  // none.
  if (list) list->AddRef();
  return list;
}

void* ArchiveFactory() { return GetOPKFactory(); }

}  // namespace components
