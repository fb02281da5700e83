#pragma once
// The "ADVEngine" script library over the engine bound to it (adv_engine.h): functions 0
// to 20. Without an engine every function gives its default result.
namespace advengine {

class CADVEngine;

inline constexpr int kLibraryFunctionCount = 21;
inline constexpr const char* kFunctionNames[kLibraryFunctionCount] = {
    "ADV_GetFunctionNames",
    "ADV_Load",
    "ADV_LoadFromFile",
    "ADV_Clear",
    "ADV_HasIf",
    "ADV_GetLineCount",
    "ADV_GetLineText",
    "ADV_OpenLineInEditor",
    "ADV_GetLineType",
    "ADV_GetMessageText",
    "ADV_Reserved",
    "ADV_GetCallName",
    "ADV_GetArgumentTypeCode",
    "ADV_GetArgumentInt",
    "ADV_GetArgumentFloat",
    "ADV_GetArgumentBool",
    "ADV_GetArgumentString",
    "ADV_GetIfCallName",
    "ADV_GetIfStringArgument",
    "ADV_GetIfValue",
    "ADV_GetAttribute",
};

// Adds "ADVEngine" to the machine's library binder; called once before programs are bound.
void RegisterScriptLibrary();

// The engine the library's calls work on (borrowed; null: none). The engine's owner binds
// it once made and binds null before it goes: the binder's calls carry no context.
void BindADVEngine(CADVEngine* engine);

}  // namespace advengine
