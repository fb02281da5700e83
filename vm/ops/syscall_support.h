#pragma once
// Shared pieces of the system calls (CALLSYS): the bodies are split by theme over
// syscall_*.cpp and gathered into one table by the dispatcher in syscall_ops.cpp.
#include <cstdint>
#include <string>

#include "vm/machine/machine.h"

namespace korv43vm::ops::syscall {

using Body = void (*)(CHelvoVM&);

// Bodies of the save-folder and file calls (syscall_files.cpp).
void ExistFile(CHelvoVM& vm);          // 10
void GetSaveFolderName(CHelvoVM& vm);  // 12
void ExistSaveFile(CHelvoVM& vm);      // 16
void DeleteSaveFile(CHelvoVM& vm);     // 26
void CopySaveFile(CHelvoVM& vm);       // 28
// Resume snapshots (vm/save) and their comment lines; the group calls hand over to the
// group store.
void ResumeSave(CHelvoVM& vm);          // 8
void ResumeLoad(CHelvoVM& vm);          // 9
void ResumeWriteComment(CHelvoVM& vm);  // 22
void ResumeReadComment(CHelvoVM& vm);   // 23
void GroupSave(CHelvoVM& vm);           // 24
void GroupLoad(CHelvoVM& vm);           // 25

// The save folder: the per-user folder followed directly by the start-up file's
// SaveFolder value; "" when the machine has no folder services.
std::string SaveFolder(CHelvoVM& vm);

// A new string page with the text, pushed; reports `failureText` (fatal) when a step fails.
bool PushNewString(CHelvoVM& vm, const std::string& text, const char* utf8FailureText);

}  // namespace korv43vm::ops::syscall
