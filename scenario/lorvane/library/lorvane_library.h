#pragma once
// The "LorvaneADVEngine" script library: plain functions over the log and scene keeper of
// the component bound to it, one per function index, for a table-driven binding. Without
// the component they do nothing and answer false, 0 or "".
//
// Entry indexes count from 0 at the oldest entry (0 or less: the oldest); an entry past
// the newest, or a line or text outside its entry, answers 0 or "".
#include <string>

class IVMArray;
class IVMStruct;

namespace lorvane {
class CLorvaneADVEngine;
}

namespace lorvane::library {

// The component the library's calls work on (borrowed; null: none). Its owner binds it once
// made and binds null before it goes: the binder's calls carry no context.
void BindLorvaneADVEngine(CLorvaneADVEngine* engine);

void Clear();                                                    // 0
void AddText(const std::string& text, const std::string& name);  // 1
void NewLine();                                                  // 2
void Commit();                                                   // 3
void AddSecondText(const std::string& text);                     // 4
void SetEnabled(bool enabled);                                   // 5
bool IsEnabled();                                                // 6
int GetCount();                                                  // 7
int GetLineCount(int entry);                                     // 8
std::string GetLine(int entry, int line);                        // 9
int GetSecondCount(int entry);                                   // 10
std::string GetSecondText(int entry, int index);                 // 11
bool SaveLog(IVMArray* array);                                   // 12
bool LoadLog(IVMArray* array);                                   // 13
bool AddScene(IVMStruct* scene);                                 // 14
int GetSceneCount();                                             // 15
bool GetScene(int index, IVMStruct* scene);                      // 16
void ClearScenes();                                              // 17
bool SaveScenes(IVMArray* array);                                // 18
bool LoadScenes(IVMArray* array);                                // 19

inline constexpr const char* kFunctionNames[] = {
    "LorvaneADV_Clear",         "LorvaneADV_AddText",     "LorvaneADV_NewLine",        "LorvaneADV_Commit",
    "LorvaneADV_AddSecondText", "LorvaneADV_SetEnabled",  "LorvaneADV_IsEnabled",      "LorvaneADV_GetCount",
    "LorvaneADV_GetLineCount",  "LorvaneADV_GetLine",     "LorvaneADV_GetSecondCount", "LorvaneADV_GetSecondText",
    "LorvaneADV_SaveLog",       "LorvaneADV_LoadLog",     "LorvaneADV_AddScene",       "LorvaneADV_GetSceneCount",
    "LorvaneADV_GetScene",      "LorvaneADV_ClearScenes", "LorvaneADV_SaveScenes",     "LorvaneADV_LoadScenes"};

}  // namespace lorvane::library
