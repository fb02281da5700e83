#pragma once
// The component rows of the game's data files: the main definition readers (the reader
// list, its id allocator and id map) and the archive factory, with what the main system
// asks of them at start-up and in its interface table. The data files themselves are
// the object the executable installs; without one every step fails and every look-up
// answers null or the default.
#include <memory>
#include <string>

#include "contracts/components/data_files_interface.h"
#include "shell/components/component_context.h"

namespace components {

// The data files the steps below drive (not owned; must outlive the components). Null
// uninstalls them.
void SetDataFiles(contracts::IDataFiles* files);

// Recreates the main reader list and installs the game-captioned message box for the
// readers' failures; true.
bool CreateDefinitionReaders(const ComponentContext& context);
// True when the list existed and was released together with every bound reader.
bool DestroyDefinitionReaders();
// Replaces the process-wide archive factory; true. The factory has no destroyer: it lives
// until the next creation (holders of the old one keep it until they release it).
bool CreateArchiveFactory(const ComponentContext& context);

// Loads the main definition file named after the start-up file's code name (and, in debug
// mode, the loose text folders); false when the start-up file is not reachable through
// the main system or a reader fails (the reader has shown its message).
bool LoadMainDefinitions(IMainSystem* mainSystem);
// The main definitions' text for a name, or the default.
std::string MainDefinitionString(const char* name, const char* defaultText);
// False as soon as an opened archive set lacks its rebuilt mark.
bool IsEveryArchiveRebuilt();

// The main reader list (IEXReaderList) with a reference added for the caller; null
// while the list does not exist.
void* DefinitionReaderListAddRef();
// The archive factory (IOPKFactory), no reference added; null before its creation.
void* ArchiveFactory();
// A new debug-information file from the installed data files; null when none are installed.
std::unique_ptr<IDebugFile> CreateDebugFile();

// The definition writer's row: nothing to make; at destruction the set the program's
// writer holds open is released (true when there was one).
bool CreateEXWriterCleanup(const ComponentContext& context);
bool DestroyEXWriterCleanup();

}  // namespace components
