#pragma once
// Puts the runtime together: installs what the shell creates through makers (the machine,
// the data files) and has each subsystem add its script libraries to the machine's binder.
// Call once, before the shell starts.
namespace assembly {

void InstallComponents();

}  // namespace assembly
