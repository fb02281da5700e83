#pragma once
// The parts engine's script library "PartsEngine" (function numbers 0 to 668), run from the
// function table (library_table.h) against the parts engine its owner binds to it;
// without one every function answers its default.
#include "parts/controls/message_program.h"
#include "vm/hll/hll_binder.h"

namespace parts::engine {
class CGUIEngine;
}

korv43vm::CHLLNativeValue* PartsEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args);

namespace parts::library {

// Adds "PartsEngine" to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibraries();

// The engine the library's calls work on (borrowed; null: none). The engine's owner binds
// it once made and binds null before it goes: the binder's calls carry no context.
void BindPartsEngine(engine::CGUIEngine* engine);
// Kept for the library's own context-free entries (the debug queries answer through the
// same rows as its functions); anything else is handed the engine by its owner.
engine::CGUIEngine* GetBoundPartsEngine();

// The message windows' calls into the running program, made from inside the library call
// that updates them: its reveal speed factor (1 when the call fails) and its read-text
// colour. The read checks ask the message-skip store `readStore` names at each check;
// without one no message was read before.
controls::SMessageProgram ProgramMessageCalls(std::function<const msgskip::CMsgSkip*()> readStore);

}  // namespace parts::library
