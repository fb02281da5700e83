#pragma once
// Starts another program by argument vector (argv[0] is the program, looked up in PATH
// when it holds no "/"); no shell ever reads the arguments. Returns at once without
// waiting for the program; false when it could not be started.
#include <functional>
#include <string>
#include <vector>

namespace platform::system {

bool StartProgram(const std::vector<std::string>& utf8Arguments);

// Replaces the starter (tests record the argument vectors instead); null restores it.
using ProgramStarter = std::function<bool(const std::vector<std::string>& utf8Arguments)>;
void SetProgramStarterForTesting(ProgramStarter starter);

}  // namespace platform::system
