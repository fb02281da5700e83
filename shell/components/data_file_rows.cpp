/*
 * Forwards the data-file steps and look-ups to one installed IDataFiles object, held as a plain
 * pointer in a function-local static. SetDataFiles has to run before component creation, because
 * the reader and archive steps fail without an object. LoadMainDefinitions additionally gathers
 * the code name and the debug flag from the main system's interfaces.
 */
#include "shell/components/data_file_rows.h"

#include "contracts/debuginfo/debug_file.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "services/usernotice/message_boxes.h"

namespace components {
namespace {

contracts::IDataFiles*& Installed()
{
  static contracts::IDataFiles* files = nullptr;
  return files;
}

}  // namespace

void SetDataFiles(contracts::IDataFiles* files) { Installed() = files; }

bool CreateDefinitionReaders(const ComponentContext&)
{
  if (!Installed()) return false;
  // The readers report a failed load in the game's own box: captioned with the game name,
  // owned by the main window.
  return Installed()->CreateDefinitionReaders([](const std::string& text) { usernotice::ShowMessageBox(text); });
}

// With nothing installed this is false, which the destruction walk takes as nothing released.
bool DestroyDefinitionReaders() { return Installed() && Installed()->DestroyDefinitionReaders(); }

bool CreateArchiveFactory(const ComponentContext&) { return Installed() && Installed()->CreateArchiveFactory(); }

bool LoadMainDefinitions(IMainSystem* mainSystem)
{
  if (!mainSystem || !Installed()) return false;
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  if (!ini) return false;
  auto* debug = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));
  // The debug interface is optional: when it is missing, the definitions load with debug mode off,
  // while a missing start-up interface has already ended the call.
  return Installed()->LoadMainDefinitions(ini->GetCodeName(), debug && debug->IsDebugMode());
}

std::string MainDefinitionString(const char* name, const char* defaultText)
{
  // A std::string must not be built from a null pointer, so a null default becomes an empty text.
  if (!Installed()) return defaultText ? defaultText : "";
  return Installed()->MainDefinitionString(name, defaultText);
}

// With no data files there is no archive that could lack the mark, so the answer is true.
bool IsEveryArchiveRebuilt() { return !Installed() || Installed()->IsEveryArchiveRebuilt(); }

void* DefinitionReaderListAddRef() { return Installed() ? Installed()->DefinitionReaderListAddRef() : nullptr; }

void* ArchiveFactory() { return Installed() ? Installed()->ArchiveFactory() : nullptr; }

std::unique_ptr<IDebugFile> CreateDebugFile() { return Installed() ? Installed()->CreateDebugFile() : nullptr; }

// Succeeds even with no data files installed; the row exists for the sake of its destroyer.
bool CreateEXWriterCleanup(const ComponentContext&) { return true; }

bool DestroyEXWriterCleanup() { return Installed() && Installed()->ReleaseOpenWriters(); }

}  // namespace components
