#pragma once
// The game's data files as the shell's component steps drive them: the main definition
// readers (the reader list, its id allocator and id map) and the archive factory. The
// data-files layer implements it and the executable installs it in the shell
// (components::SetDataFiles). Texts are code page 932.
#include <functional>
#include <memory>
#include <string>

class IDebugFile;

namespace contracts {

class IDataFiles {
public:
  // Where readers report a failed load.
  using MessageHandler = std::function<void(const std::string& text)>;

  // Recreates the main reader list, the readers reporting failures to `report`; true.
  virtual bool CreateDefinitionReaders(MessageHandler report) = 0;
  // True when the list existed and was released together with every bound reader.
  virtual bool DestroyDefinitionReaders() = 0;
  // Replaces the process-wide archive factory; true.
  virtual bool CreateArchiveFactory() = 0;
  // Loads the main definition file (named after codeName; null: the default name) and,
  // in debug mode, the loose text folders; false when a reader fails.
  virtual bool LoadMainDefinitions(const char* codeName, bool debugMode) = 0;
  // The main definitions' text for a name, or the default.
  virtual std::string MainDefinitionString(const char* name, const char* defaultText) = 0;
  // False as soon as an opened archive set lacks its rebuilt mark.
  virtual bool IsEveryArchiveRebuilt() = 0;
  // The main reader list (IEXReaderList) with a reference added for the caller; null
  // while the list does not exist.
  virtual void* DefinitionReaderListAddRef() = 0;
  // The archive factory (IOPKFactory), no reference added; null before its creation.
  virtual void* ArchiveFactory() = 0;
  // A new, empty debug-information file for the main system to load.
  virtual std::unique_ptr<IDebugFile> CreateDebugFile() = 0;
  // Releases the definition set the program's writer library holds open; true when one
  // was open.
  virtual bool ReleaseOpenWriters() { return false; }

protected:
  ~IDataFiles() = default;
};

}  // namespace contracts
