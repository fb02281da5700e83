// The executable's sprite engine: a program skips frames, paces its frame loop with Update
// and Wait and reads the frame rate through the "PellixSpriteEngine" library.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/app/brenvik_process.h"

namespace {

using namespace app_test;

// The library's functions in index order: the program binds them by position.
constexpr const char* kSpriteDeclarations = R"(library PellixSpriteEngine
  int Update()
  float GetFPS()
  bool StartTransition(int)
  bool UpdateTransition(float)
  bool EndTransition()
  void SetSceneOffset(int, int)
  bool SetKeepSnapshot(bool)
  bool IsKeepSnapshot()
  void Wait()
  void SetAdaptiveWait(bool)
  bool IsAdaptiveWait()
  void SetInactiveWait(bool)
  bool IsInactiveWait()
  void SetSkipRequest(bool)
  bool IsSkipRequest()
  void SetSkipAllowed(bool)
  bool IsSkipAllowed()
  void SetSkipSuspended(bool)
  bool IsSkipSuspended()
  int Reserved()
end
)";

std::string Call(const std::string& function, const std::string& pushes = "")
{
  return pushes + "  CALLHLL PellixSpriteEngine " + function + "\n";
}

// Shows "label value" for the int or bool the code leaves on the stack.
std::string Show(const std::string& label, const std::string& code)
{
  return "  S_PUSH \"" + label + " %d\"\n" + code + "  PUSH 2\n  S_MOD\n  CALLSYS 7\n  S_POP\n";
}

std::string SpriteProgram()
{
  std::string listing = std::string(kSpriteDeclarations) + "function main int()\n";
  listing += Call("SetSkipRequest", "  PUSH 1\n");
  listing += Show("skipRequest", Call("IsSkipRequest"));
  listing += Show("adaptive", Call("IsAdaptiveWait"));
  for (int i = 1; i <= 9; ++i) listing += Show("skipped" + std::to_string(i), Call("Update"));
  // The tenth builds: 1 with a renderer, 0 without one; either way the program goes on.
  listing += Call("Update") + "  POP\n";
  listing += Call("SetSkipRequest", "  PUSH 0\n");
  listing += Show("fpsAtStart", Call("GetFPS") + "  FTOI\n");
  // Frames of at least 15 ms each, well over a second in all.
  for (int i = 0; i < 80; ++i) listing += Call("Update") + "  POP\n" + Call("Wait") + "  PUSH 15\n  CALLSYS 21\n";
  listing += Show("fps", Call("GetFPS") + "  FTOI\n");
  listing += Show("reserved", Call("Reserved"));
  return listing + "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
}

std::map<std::string, int> SpriteShown(const std::string& err)
{
  std::map<std::string, int> shown;
  std::istringstream lines(err);
  std::string line;
  const std::string prefix = "[message box] Test | ";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream words(line.substr(prefix.size()));
    std::string label;
    int value = 0;
    if (words >> label >> value) shown[label] = value;
  }
  return shown;
}

TEST(SpriteProcess, AProgramPacesItsFramesThroughTheLibrary)
{
  TempFolder game;
  WriteGame(game, SpriteProgram());
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  std::map<std::string, int> value = SpriteShown(o.err);
  ASSERT_EQ(value.size(), 14u) << o.err;
  EXPECT_EQ(value["skipRequest"], 1);
  EXPECT_EQ(value["adaptive"], 1);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(value["skipped" + std::to_string(i)], 1) << i;
  EXPECT_EQ(value["fpsAtStart"], 0) << "no second has passed";
  EXPECT_GT(value["fps"], 0) << "measured once a second had passed";
  EXPECT_EQ(value["reserved"], 0);
  EXPECT_EQ(o.err.find("Direct3D"), std::string::npos) << "no build or draw failure shown";
}

}  // namespace
