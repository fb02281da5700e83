#pragma once
// The state of the test support library, shared with the tests: what the host should meet
// (a tool that is not made, a tool whose Init fails, a refused registration) and what the
// host did. The tests open the library themselves first, so the state outlives the host's
// own loading and unloading of it.
#include <string>
#include <vector>

struct STestSupportState {
  std::string nullPlugin;  // CreatePlugin answers null for this tool
  std::string failInit;    // this tool's Init answers false
  int refuseAt = 0;        // the n-th registration (from 1) is refused; 0: none
  std::vector<std::string> calls;  // "Create <path>", "Init <name>", "Show <name>", ...
  std::vector<std::string> registered;
  int unregisterCalls = 0;
};

extern "C" STestSupportState* TestSupportState();
