#pragma once
// The data-files layer's answer to the shell's component steps: the main definition
// readers, the archive factory and the debug-information file. One object for the whole process; the executable
// installs it in the shell.
#include "contracts/components/data_files_interface.h"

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
};

CDataFiles& DataFiles();

}  // namespace datafiles
