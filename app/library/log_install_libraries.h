#pragma once
// Dispatchers of the "OutputLog" and "InstallInfo" libraries, and the log folder the
// debugging tools ask for.
#include <string>

#include "vm/hll/hll_binder.h"

namespace shelllibs {

extern const korv43vm::HLLDispatcher OutputLog_Dispatch;
extern const korv43vm::HLLDispatcher InstallInfo_Dispatch;

// The per-user folder followed by "LOG", built once the main system can tell the folder;
// "" until then.
const char* Log_GetSaveFolderName();

// 2 when the text after the last "\" of the name begins with "DL" (case-sensitive), else 1.
int InstallKindOf(const std::string& regName);

}  // namespace shelllibs
