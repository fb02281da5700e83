// Input through the whole executable: a program makes a clickable part, places the cursor
// over it and asks the player (message boxes) to press and release the mouse button and a
// key on the window; after each frame it reads the messages back through the library's
// message functions and shows them, one box each.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "parts/core/events/event_args.h"
#include "tests/app/brenvik_process.h"
#include "testsupport/parts/library_declarations.h"

namespace input_process {
namespace {

using app_test::Outcome;
using app_test::TempFolder;

constexpr int kPart = 100;

std::string Push(int v) { return "  PUSH " + std::to_string(v) + "\n"; }
std::string Call(const std::string& name) { return "  CALLHLL PartsEngine " + name + "\n"; }
std::string Box(const std::string& text) { return "  S_PUSH \"" + text + "\"\n  CALLSYS 7\n  S_POP\n"; }
std::string Frame()
{
  return "  CALLSYS 20\n" + Push(16) + Push(0) + Push(0) + "  F_PUSH 1.0\n  F_PUSH 1.0\n" + Call("Parts_Update");
}
// An int result formatted into the string on the stack.
std::string Format(const std::string& pushes) { return pushes + "  PUSH 2\n  S_MOD\n"; }

// "frame <label>", then per queued message "msg sender value type count" and the type
// and int value of its first three arguments, taking each message out of the queue.
std::string DrainMessages(const std::string& label, int id)
{
  const std::string loop = "drain" + std::to_string(id), done = "drained" + std::to_string(id);
  std::string text = Box("frame " + label) + loop + ":\n" + Call("Parts_GetMessageType") + "  PUSH 1\n  ADD\n" +
                     "  JUMPZ @" + done + "\n";
  text += "  S_PUSH \"msg %d %d %d %d";
  for (int i = 0; i < 3; ++i) text += " %d:%d";
  text += "\"\n";
  text += Format(Call("Parts_GetMessageSender")) + Format(Call("Parts_GetMessageSenderValue")) +
          Format(Call("Parts_GetMessageType")) + Format(Call("Parts_NumofMessageArg"));
  for (int i = 0; i < 3; ++i)
    text += Format(Push(i) + Call("Parts_GetMessageArgInt")) + Format(Push(i) + Call("Parts_GetMessageArgInt2"));
  text += "  CALLSYS 7\n  S_POP\n" + Call("Parts_PopMessage") + "  JUMP @" + loop + "\n" + done + ":\n";
  return text;
}

std::string InputProgram()
{
  std::string main = Push(kPart) + Push(50) + Push(50) + Push(1) + Call("Parts_SetRectangleDetectionSize") + "  POP\n";
  main += Push(kPart) + "  F_PUSH 100.0\n  F_PUSH 100.0\n" + Call("Parts_SetComponentPos");
  main += Push(kPart) + Push(1) + Call("Parts_SetComponentShow");
  main += Push(kPart) + Push(1) + Call("Parts_SetPartsClickable");
  main += Push(kPart) + Push(7) + Call("Parts_SetPartsValue");
  main += Call("Parts_BeginInput");
  main += Push(110) + Push(120) + "  CALLHLL OstrelInputEngine SetMousePos\n  POP\n";
  // The first frame places the part for the hit tests of the next.
  main += Frame() + Frame() + "  CALLSYS 20\n" + Call("Parts_ClearMessage");
  int id = 0;
  for (const char* step : {"mouse down 1 110 120", "mouse up 1 110 120", "key down 65", "key up 65"}) {
    main += Box(step) + Frame() + DrainMessages(step, id++);
  }
  return testsupport::parts::PartsEngineDeclarations() +
         "library OstrelInputEngine\n bool GetMousePos(ref int, ref int)\n bool SetMousePos(int, int)\nend\n"
         "function main int()\n" +
         main + Push(0) + "  CALLSYS 0\n" + Push(0) + "  RETURN\nend\n";
}

// The shown messages of the part and of the controller (sender 0) per frame, as
// "sender value type count args...", the catcher part's own left out.
std::map<std::string, std::vector<std::string>> ShownMessages(const std::string& err)
{
  std::map<std::string, std::vector<std::string>> frames;
  std::istringstream lines(err);
  std::string line, frame;
  const std::string prefix = "[message box] Test | ";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    const std::string text = line.substr(prefix.size());
    if (text.rfind("frame ", 0) == 0) frame = text.substr(6);
    if (text.rfind("msg ", 0) != 0) continue;
    const std::string message = text.substr(4);
    const int sender = std::atoi(message.c_str());
    if (sender == 0 || sender == kPart) frames[frame].push_back(message);
  }
  return frames;
}

std::string Message(int sender, int value, int type, const std::vector<int>& ints)
{
  std::string text = std::to_string(sender) + " " + std::to_string(value) + " " + std::to_string(type) + " " +
                     std::to_string(ints.size());
  for (size_t i = 0; i < 3; ++i) text += i < ints.size() ? " 1:" + std::to_string(ints[i]) : " 0:0";
  return text;
}

TEST(PartsInputProcess, ClicksAndKeysOnTheWindowReachTheProgramsMessageFunctions)
{
  using namespace parts::core;
  TempFolder game;
  app_test::WriteGame(game, InputProgram());
  const std::string command =
      app_test::Launch(game, game.Path(), "", "", "", "timeout -s KILL 60 ", BRENVIK_KEY_PLAYER_BINARY);
  const int status = std::system(command.c_str());
  const std::string err = game.Read("stderr.txt");
  ASSERT_EQ((status >> 8) & 0xFF, 0) << err;
  const auto frames = ShownMessages(err);
  const auto has = [&](const std::string& frame, const std::string& message) {
    const auto it = frames.find(frame);
    return it != frames.end() && std::find(it->second.begin(), it->second.end(), message) != it->second.end();
  };
  // Sender 0 is the controller (its value -1); the part carries its value 7.
  EXPECT_TRUE(has("mouse down 1 110 120", Message(kPart, 7, kKeyTrigger, {1}))) << err;
  EXPECT_TRUE(has("mouse up 1 110 120", Message(0, -1, kMouseClick, {110, 120, 1}))) << err;
  EXPECT_TRUE(has("mouse up 1 110 120", Message(kPart, 7, kMouseClick, {110, 120, 1}))) << err;
  EXPECT_TRUE(has("mouse up 1 110 120", Message(kPart, 7, kKeyUp, {1}))) << err;
  for (int type : {kKeyTrigger, kKeyDown, kKeyPress}) {
    EXPECT_TRUE(has("key down 65", Message(0, -1, type, {65}))) << type << err;
    EXPECT_TRUE(has("key down 65", Message(kPart, 7, type, {65}))) << type << err;
  }
  EXPECT_TRUE(has("key up 65", Message(kPart, 7, kKeyUp, {65}))) << err;
  EXPECT_FALSE(has("key up 65", Message(kPart, 7, kMouseClick, {110, 120, 1}))) << "each message is read once";
}

}  // namespace
}  // namespace input_process
