#pragma once
// The data-files layer's answer to the shell's component steps: the main definition
// readers, the archive factory, the debug-information file and the program's current
// definition writer. One object for the whole process; the executable installs it in the
// shell.
#include "contracts/components/data_files_interface.h"
#include "datafiles/deftext/exwriter.h"
#include "datafiles/opkfactory/opkfactory.h"

namespace datafiles {

class CDataFiles final : public contracts::IDataFiles {
public:
  bool CreateDefinitionReaders(MessageHandler report) override;
  bool DestroyDefinitionReaders() override;
  bool CreateArchiveFactory() override;
  bool LoadMainDefinitions(const char* codeName, bool debugMode) override;
  std::string MainDefinitionString(const char* name, const char* defaultText) override;
  bool IsEveryArchiveRebuilt() override;
  void* DefinitionReaderListAddRef() override;
  void* ArchiveFactory() override;
  std::unique_ptr<IDebugFile> CreateDebugFile() override;
  bool ReleaseOpenWriters() override;

  // The writer the "EXWriter" library edits; released by ReleaseOpenWriters.
  exfile::CEXWriterSlot& Writers() { return m_writers; }

private:
  exfile::CEXWriterSlot m_writers;
  // Made anew at each CreateArchiveFactory; the holders of the one before keep it until
  // they release it.
  common::CRef<opkfactory::COPKFactory> m_archives;
};

CDataFiles& DataFiles();

}  // namespace datafiles
