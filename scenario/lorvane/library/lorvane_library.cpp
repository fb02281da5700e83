/*
 * Each script call is forwarded to the log or the scene keeper of one bound component. The calls
 * share a single pointer, which Log() and Scenes() turn into the part needed or null, so every
 * function tests that result before using it. Nothing is cached between calls, and a rebinding
 * takes effect with the next one.
 */
#include "scenario/lorvane/library/lorvane_library.h"

#include "scenario/lorvane/lorvane_engine.h"

namespace lorvane::library {
namespace {

// Constant-initialized, so it is already null before any start-up code runs. There is one slot:
// binding a second component replaces the first.
constinit CLorvaneADVEngine* boundLorvaneEngine = nullptr;

CADVLogList* Log() { return boundLorvaneEngine ? &boundLorvaneEngine->Log() : nullptr; }

CADVSceneKeeper* Scenes() { return boundLorvaneEngine ? &boundLorvaneEngine->Scenes() : nullptr; }

// Null stands for both no component and an index past the newest entry, so callers need one test.
const CADVLog* Entry(int entry)
{
  const CADVLogList* log = Log();
  return log ? log->Entry(entry) : nullptr;
}

// Element i of a list, "" outside it.
std::string At(const std::vector<std::string>& texts, int i)
{
  return i >= 0 && size_t(i) < texts.size() ? texts[size_t(i)] : std::string();
}

}  // namespace

void BindLorvaneADVEngine(CLorvaneADVEngine* engine) { boundLorvaneEngine = engine; }

void Clear()
{
  if (CADVLogList* log = Log()) log->Clear();
}

void AddText(const std::string& text, const std::string& name)
{
  if (CADVLogList* log = Log()) log->AddText(text, name);
}

void NewLine()
{
  if (CADVLogList* log = Log()) log->NewLine();
}

void Commit()
{
  if (CADVLogList* log = Log()) log->Commit();
}

void AddSecondText(const std::string& text)
{
  if (CADVLogList* log = Log()) log->AddSecondText(text);
}

void SetEnabled(bool enabled)
{
  if (CADVLogList* log = Log()) log->SetEnabled(enabled);
}

bool IsEnabled()
{
  const CADVLogList* log = Log();
  return log && log->IsEnabled();
}

int GetCount()
{
  const CADVLogList* log = Log();
  return log ? log->GetCount() : 0;
}

int GetLineCount(int entry)
{
  const CADVLog* e = Entry(entry);
  // A last line that is empty is not counted: lines "a" and "" give 1, though GetLine still
  // accepts index 1 and answers "".
  return e ? e->EffectiveLineCount() : 0;
}

std::string GetLine(int entry, int line)
{
  const CADVLog* e = Entry(entry);
  return e ? At(e->lines, line) : std::string();
}

int GetSecondCount(int entry)
{
  const CADVLog* e = Entry(entry);
  // The full size, with no allowance for an empty last text as in GetLineCount.
  return e ? int(e->seconds.size()) : 0;
}

std::string GetSecondText(int entry, int index)
{
  const CADVLog* e = Entry(entry);
  return e ? At(e->seconds, index) : std::string();
}

bool SaveLog(IVMArray* array)
{
  const CADVLogList* log = Log();
  return log && log->SaveToArray(array);
}

bool LoadLog(IVMArray* array)
{
  CADVLogList* log = Log();
  // False means either no component or a failed load; the log keeps its entries in the second
  // case.
  return log && log->LoadFromArray(array);
}

bool AddScene(IVMStruct* scene)
{
  CADVSceneKeeper* scenes = Scenes();
  return scenes && scenes->AddScene(scene);
}

int GetSceneCount()
{
  const CADVSceneKeeper* scenes = Scenes();
  return scenes ? int(scenes->Count()) : 0;
}

bool GetScene(int index, IVMStruct* scene)
{
  const CADVSceneKeeper* scenes = Scenes();
  return scenes && scenes->GetScene(index, scene);
}

void ClearScenes()
{
  if (CADVSceneKeeper* scenes = Scenes()) scenes->Clear();
}

bool SaveScenes(IVMArray* array)
{
  const CADVSceneKeeper* scenes = Scenes();
  return scenes && scenes->SaveToArray(array);
}

bool LoadScenes(IVMArray* array)
{
  CADVSceneKeeper* scenes = Scenes();
  return scenes && scenes->LoadFromArray(array);
}

}  // namespace lorvane::library
