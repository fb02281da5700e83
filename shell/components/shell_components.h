#pragma once
// The component rows of the shell's own components (message-skip store, input engine,
// common save data, PassRegister, value files, system services, text input) and what the main system and the main
// window ask of them.
#include <string>

#include "shell/components/component_context.h"

namespace msgskip {
class CMsgSkip;
}

namespace components {

// The message-skip store the component set owns between the row's creation and its
// destruction; null outside. The program's read checks and its "MsgSkip" library use it.
msgskip::CMsgSkip* MessageSkipStore();

bool CreateMessageSkipStore(const ComponentContext& context);
bool DestroyMessageSkipStore();
bool CreateInputEngine(const ComponentContext& context);
bool DestroyInputEngine();
bool CreateCommonSaveData(const ComponentContext& context);
bool DestroyCommonSaveData();
bool CreatePassRegister(const ComponentContext& context);
bool DestroyPassRegister();
bool CreateSystemServiceLibrary(const ComponentContext& context);
bool DestroySystemServiceLibrary();
bool CreateTextInputLibrary(const ComponentContext& context);
bool DestroyTextInputLibrary();
bool CreateValueFileLibrary(const ComponentContext& context);
bool DestroyValueFileLibrary();

// Enables the message-skip store for the loaded program; false when no store exists.
bool InitMessageSkip(const std::string& file, int messageCount);

// The end-of-game and return-to-title saves; true when the store exists and was saved.
bool SaveCommonSaveData();
bool SaveMessageSkip();

}  // namespace components
