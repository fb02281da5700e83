/*
 * Keeps one process-wide state with the main definition list, an id allocator and a map from ids
 * to readers; the free functions create, fill, query and drop it. MainEXFile_Init has to come
 * first: without a state, lookups give null or the default text, and allocating or opening gives
 * -1. The map owns one reference per bound reader, while lookups lend the pointer without adding
 * one.
 */
#include "datafiles/mainex/main_ex_file.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "datafiles/definitions/reader.h"
#include "datafiles/definitions/services.h"
#include "foundation/common/id_manager.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_path.h"

namespace {

// Ids from 2 upward; a closed id is not given back, so no id is handed out twice.
constexpr int32_t kFirstId = 2;
constexpr int32_t kMaxIds = 0x7FFFFFFE;

// The reference in mainList is separate from the one the map takes when the list is bound to id 0,
// so each is released on its own.
struct State {
  IEXReaderList* mainList = nullptr;
  common::CIDManager ids{kFirstId, kMaxIds};
  std::map<int, IEXReader*> readers;
};

std::unique_ptr<State>& Global()
{
  static std::unique_ptr<State> state;
  return state;
}

}  // namespace

bool MainEXFile_Init()
{
  MainEXFile_Term();
  auto state = std::make_unique<State>();
  state->mainList = exfile::CreateEXReaderList();
  Global() = std::move(state);
  return true;
}

void MainEXFile_Term()
{
  // Moving the state out first leaves Global() null during the releases, so a call back into these
  // functions finds no state rather than a half-cleared map.
  std::unique_ptr<State> state = std::move(Global());
  if (!state) return;
  for (auto& [id, reader] : state->readers) reader->Release();
  state->readers.clear();
  if (state->mainList) state->mainList->Release();
}

bool MainEXFile_LoadMain(const MainEXFileStartup& startup)
{
  State* state = Global().get();
  if (!state || !state->mainList) return false;
  filesystem::CFilePath start;
  start.SetStartDirectory();
  start.AddSeparator();
  const std::string mainFile = start.Get() + exfile::RemoveFileExtension(startup.codeName) + ".ex";
  if (!state->mainList->AddLast(exfile::CreateEXReaderFromBinaryFile(mainFile))) return false;
  if (startup.debugMode) {
    filesystem::CFilePath first;
    first.SetDebugFirstDirectory();
    first.AddSeparator();
    if (!state->mainList->AddFirst(exfile::CreateEXReaderFromTextFolder(first.Get() + "EX"))) return false;
    filesystem::CFilePath last;
    last.SetDebugLastDirectory();
    last.AddSeparator();
    if (!state->mainList->AddLast(exfile::CreateEXReaderFromTextFolder(last.Get() + "EX"))) return false;
  }
  // Reached only when every reader was added; after an earlier false return this call has not
  // bound id 0.
  MainEXFile_SetReader(0, state->mainList);
  return true;
}

IEXReaderList* MainEXFile_GetMainList()
{
  State* state = Global().get();
  return state ? state->mainList : nullptr;
}

void MainEXFile_Close(int id)
{
  State* state = Global().get();
  if (!state) return;
  auto it = state->readers.find(id);
  if (it == state->readers.end()) return;
  IEXReader* reader = it->second;
  // Erased before the release, so the map never holds a pointer whose last reference may be gone.
  state->readers.erase(it);
  reader->Release();
}

void MainEXFile_SetReader(int id, IEXReader* reader)
{
  State* state = Global().get();
  if (!state) return;
  // Hold the new reader first: it may be the one bound now.
  if (reader) reader->AddRef();
  MainEXFile_Close(id);
  if (reader) state->readers[id] = reader;
}

IEXReader* MainEXFile_GetReader(int id)
{
  State* state = Global().get();
  if (!state) return nullptr;
  auto it = state->readers.find(id);
  return it == state->readers.end() ? nullptr : it->second;
}

int MainEXFile_AllocateId()
{
  State* state = Global().get();
  return state ? state->ids.Allocate() : -1;
}

int MainEXFile_OpenFile(const std::string& path)
{
  State* state = Global().get();
  if (!state) return -1;
  std::vector<uint8_t> bytes;
  if (!exfile::ReadWholeFile(path, bytes)) return -1;
  IEXReader* reader = exfile::CreateEXReaderFromMemory(bytes.data(), bytes.size());
  if (!reader) return -1;
  const int id = state->ids.Allocate();
  if (id >= 0) MainEXFile_SetReader(id, reader);
  // Gives back the reference from creation. A bound reader lives on through the map's own
  // reference; when no id was left, nothing here holds it any longer.
  reader->Release();
  return id;
}

std::string MainEXFile_GetString(const std::string& name, const std::string& defaultText, int id)
{
  IEXReader* reader = MainEXFile_GetReader(id);
  if (!reader) return defaultText;
  common::CStringWrapper out;
  reader->GetString(&out, name.c_str(), defaultText.c_str());
  return out.Str();
}
