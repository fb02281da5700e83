#pragma once
// The bodies of the group system calls: GroupSave (24) and GroupLoad (25). Each pops
// the ref (slot index, then page number), then the group name, the file name and the
// key; writes the number of globals saved or loaded into the ref and pushes 1 or 0.
// File names stay inside the save folder; a name that would leave it fails the call.
namespace korv43vm {

class CHelvoVM;

namespace groupcalls {

void GroupSave(CHelvoVM& vm);
void GroupLoad(CHelvoVM& vm);

}  // namespace groupcalls
}  // namespace korv43vm
