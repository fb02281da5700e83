/*
 * Joins the shell's component steps to the data-files layer through one process-wide object.
 * Definition calls are forwarded to the MainEXFile functions, which hold the main reader list; the
 * archive factory and the writer slot live in the object itself.
 */
#include "datafiles/data_files_service.h"

#include "datafiles/debugfile/debug_file.h"

#include "datafiles/definitions/services.h"
#include "datafiles/mainex/main_ex_file.h"

namespace datafiles {

bool CDataFiles::CreateDefinitionReaders(MessageHandler report)
{
  // Installed before the start-up call, so that messages raised during it already reach the
  // handler.
  exfile::SetMessageBoxHandler(std::move(report));
  return MainEXFile_Init();
}

bool CDataFiles::DestroyDefinitionReaders()
{
  // Without a main list there is nothing to end, and the caller gets false.
  if (!MainEXFile_GetMainList()) return false;
  MainEXFile_Term();
  return true;
}

bool CDataFiles::CreateArchiveFactory()
{
  m_archives = common::CRef<opkfactory::COPKFactory>::Adopt(new opkfactory::COPKFactory());
  return true;
}

bool CDataFiles::LoadMainDefinitions(const char* codeName, bool debugMode)
{
  MainEXFileStartup startup;
  if (codeName) startup.codeName = codeName;
  startup.debugMode = debugMode;
  return MainEXFile_LoadMain(startup);
}

std::string CDataFiles::MainDefinitionString(const char* name, const char* defaultText)
{
  return MainEXFile_GetString(name ? name : "", defaultText ? defaultText : "", 0);
}

// With no factory made yet, the answer is true.
bool CDataFiles::IsEveryArchiveRebuilt() { return !m_archives || m_archives->IsEveryRebuilt(); }

void* CDataFiles::DefinitionReaderListAddRef()
{
  IEXReaderList* list = MainEXFile_GetMainList();
  // The caller receives its own reference and must release it.
  if (list) list->AddRef();
  return list;
}

// Converted to the interface before becoming void*, so a receiver must cast back to IOPKFactory*.
// No reference is added here.
void* CDataFiles::ArchiveFactory() { return static_cast<IOPKFactory*>(m_archives.Get()); }

CDataFiles& DataFiles()
{
  static CDataFiles files;
  return files;
}

std::unique_ptr<IDebugFile> CDataFiles::CreateDebugFile() { return std::make_unique<debugfile::CDebugFile>(); }

bool CDataFiles::ReleaseOpenWriters() { return m_writers.Release(); }

}  // namespace datafiles
