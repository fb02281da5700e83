#pragma once
// The bodies of the group system calls: GroupSave (24) and GroupLoad (25). Each pops
// the ref (slot index, then page number), then the group name, the file name and the
// key; writes the number of globals saved or loaded into the ref and pushes 1 or 0.
// File names stay inside the save folder; a name that would leave it fails the call.
#include <string>

namespace korv43vm {

class CHelvoVM;

namespace groupcalls {

void GroupSave(CHelvoVM& vm);
void GroupLoad(CHelvoVM& vm);

// The log text of a group file named inside the save folder of the running machine
// (RunningMachine()); false when there is none. Shaped for the "Korv43VM" library's
// writeSaveFileLog / readSaveFileLog hooks.
bool WriteSaveFileLog(const std::string& key, const std::string& file, const std::string& text);
bool ReadSaveFileLog(const std::string& key, const std::string& file, std::string& text);

}  // namespace groupcalls
}  // namespace korv43vm
