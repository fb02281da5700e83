#pragma once
// The process entry of the game executable: settles the start folder (the executable's
// folder when only it holds the start-up file), hands the whole run to the patch
// library when one lies in the start folder, and otherwise initialises and runs the main
// system. Returns the exit code.
#include <cstdint>
#include <string>
#include <vector>

namespace entry {

int Main(int argc, char** argv);

// The command line as the main system reads it (code page 932): the arguments joined by
// blanks, an argument holding a blank quoted (after the "=" of an option).
std::string JoinCommandLine(const std::vector<std::string>& utf8Arguments);

// Settles the start folder from the current folder and the executable's folder; returns
// it (system form, no trailing separator).
std::string ChooseStartFolder(const std::string& currentFolder, const std::string& executableFolder);

// The patch library beside the start-up file: the export "RunPatch" receives (instance,
// previous instance, command line, show flag, framework name) and its result is the exit
// code. Sets ran to false when there is no patch file.
int RunPatchIfPresent(const std::string& startFolder, std::string commandLine, bool& ran);

}  // namespace entry
