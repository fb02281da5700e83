// The executable's "SystemService" library as a program sees it: bound to the real main
// system and window, with system variables, the game's facts and the manual.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/app/brenvik_process.h"
#include "tests/app/system_service_declarations.h"

namespace {

using namespace app_test;

// One call: a labelled one shows "label result" in a box (tag 2 for int and bool results,
// 4 for strings); one without a label only runs.
struct ServiceStep {
  // Must hold no blank, because ServiceShown takes the text up to the first blank as the label.
  std::string label;
  std::string function;
  // Stack instructions in argument order, each ending in a newline, since the CALLHLL line is
  // appended directly after them.
  std::string pushes;
  int tag = 2;
};

// Turns the steps into one listing that runs them in the given order, so a later step sees what an
// earlier one set.
std::string ServiceProgram(const std::vector<ServiceStep>& steps)
{
  std::string listing = std::string(kSystemServiceDeclarations) + "function main int()\n";
  for (const ServiceStep& s : steps) {
    if (s.label.empty()) {
      // No POP follows the call, so a result returned here would stay on the stack.
      listing += s.pushes + "  CALLHLL SystemService " + s.function + "\n";
      continue;
    }
    // The format goes on the stack before the arguments, so that after the call it lies beneath
    // the result, where S_MOD needs it. The step "count" starts with S_PUSH "count %d".
    listing += "  S_PUSH \"" + s.label + (s.tag == 4 ? " %s" : " %d") + "\"\n" + s.pushes;
    listing += "  CALLHLL SystemService " + s.function + "\n  PUSH " + std::to_string(s.tag) +
               "\n  S_MOD\n  CALLSYS 7\n  S_POP\n";
  }
  return listing + "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
}

// The text goes between the quotes unescaped, so it must not contain a quote itself.
std::string Text(const std::string& s) { return "  S_PUSH \"" + s + "\"\n"; }
std::string Int(int v) { return "  PUSH " + std::to_string(v) + "\n"; }

// "label rest-of-line" of the message boxes, by label.
std::map<std::string, std::string> ServiceShown(const std::string& err)
{
  // A label shown twice keeps its last value, so labels in one program should differ.
  std::map<std::string, std::string> shown;
  std::istringstream lines(err);
  std::string line;
  const std::string prefix = "[message box] Test | ";
  while (std::getline(lines, line)) {
    // Skips debug output and anything else that does not begin with the box prefix.
    if (line.rfind(prefix, 0) != 0) continue;
    const std::string rest = line.substr(prefix.size());
    const size_t blank = rest.find(' ');
    // Splitting at the first blank keeps later ones in the value: a box "os Linux x" gives "Linux
    // x" under "os". A line without a blank gives an empty value.
    shown[rest.substr(0, blank)] = blank == std::string::npos ? "" : rest.substr(blank + 1);
  }
  return shown;
}

TEST(SystemServiceProcess, AProgramReachesTheWindowTheGameAndTheSystemVariables)
{
  TempFolder game;
  // Variable b is set before a, yet index 0 must give "2", the value of a, so the index does not
  // follow the order of setting. With two variables, index 2 is just past the end and must give an
  // empty string.
  WriteGame(game, ServiceProgram({
                      {"available", "IsServiceAvailable", Int(0)},
                      {"base", "GetBaseWidth", ""},
                      {"client", "GetClientWidth", ""},
                      {"name", "GetGameName", "", 4},
                      {"version", "GetGameVersion", ""},
                      {"", "SetSystemVariable", Text("b") + Text("1")},
                      {"", "SetSystemVariable", Text("a") + Text("2")},
                      {"count", "GetSystemVariableCount", ""},
                      {"first", "GetSystemVariableAt", Int(0), 4},
                      {"beyond", "GetSystemVariableAt", Int(2), 4},
                      {"count2", "GetSystemVariableCount2", ""},
                      {"message", "HasMessage", ""},
                      {"reset", "IsResetRequested", ""},
                      {"manual", "ExistsManual", ""},
                      {"os", "GetWindowsVersion", "", 4},
                      {"reserved", "Reserved55", ""},
                      {"setting", "SetWindowSetting", Int(99) + Int(1)},
                  }));
  // Has to exist before the run for ExistsManual to return 1.
  game.Write("Manual/index.html", "<html></html>");
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0) << o.err;

  std::map<std::string, std::string> shown = ServiceShown(o.err);
  const std::pair<const char*, const char*> expected[] = {
      {"available", "1"}, {"name", "Test"}, {"version", "100"}, {"count", "2"},  {"first", "2"},    {"beyond", ""},
      {"count2", "0"},    {"message", "0"}, {"reset", "0"},     {"manual", "1"}, {"reserved", "0"}, {"setting", "0"},
  };
  for (const auto& [label, value] : expected) EXPECT_EQ(shown[label], value) << label << "\n" << o.err;
  // The width is not fixed here, just positive; stoi throws if the box never appeared.
  EXPECT_GT(std::stoi(shown["base"]), 0);
  EXPECT_EQ(shown["client"], shown["base"]) << "the window starts at the game's size";
  // Checks the beginning alone, as the rest depends on the machine.
  EXPECT_EQ(shown["os"].rfind("Linux ", 0), 0u) << shown["os"];
}

}  // namespace
