// The group system calls run by a program: save a group, change it, load it back.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/fakes/machine_runner.h"
#include "vm/save/group_calls.h"

namespace {

using testsupport::fakes::MachineRunner;

std::string Set(const std::string& global, const std::string& expr)
{
  return "PUSH_GLOBAL_PAGE\nPUSH " + global + "\n" + expr + "\nASSIGN\nPOP\n";
}
std::string Call(int number, const std::string& file, const std::string& group, const std::string& ref)
{
  return "S_PUSH \"KEY\"\nS_PUSH \"" + file + "\"\nS_PUSH \"" + group + "\"\nPUSH_GLOBAL_PAGE\nPUSH " + ref +
         "\nCALLSYS " + std::to_string(number) + "\n";
}

TEST(GroupCalls, SaveChangeAndLoadAGroup)
{
  MachineRunner run;
  run.SetProgram(
      "group endings\n"
      "global seen: int group endings\n"
      "global other: int\n"
      "global n1: int\nglobal ok1: int\nglobal n2: int\nglobal ok2: int\n"
      "global n3: int\nglobal ok3: int\nglobal n4: int\nglobal ok4: int\nglobal ok5: int\nglobal n5: int\n"
      "function main int()\n" +
      Set("seen", "PUSH 5") + Set("other", "PUSH 6") + Set("ok1", Call(24, "g.sav", "endings", "n1")) +
      Set("seen", "PUSH 0") + Set("other", "PUSH 0") + Set("ok2", Call(25, "g.sav", "endings", "n2")) +
      Set("ok3", Call(24, "e.sav", "", "n3")) + Set("ok4", Call(25, "g.sav", "options", "n4")) + Set("n5", "PUSH 9") +
      Set("ok5", Call(24, "../out.sav", "endings", "n5")) + "PUSH 0\nCALLSYS 0\n PUSH 0\n RETURN\nend\n");
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_EQ(run.Shown(), std::vector<std::string>{}) << run.Shown().size();
  EXPECT_EQ(run.Global(0), 5);   // loaded back
  EXPECT_EQ(run.Global(1), 0);   // not in the group
  EXPECT_EQ(run.Global(2), 1);   // n1: one global saved
  EXPECT_EQ(run.Global(3), 1);   // ok1
  EXPECT_EQ(run.Global(4), 1);   // n2: one loaded
  EXPECT_EQ(run.Global(5), 1);   // ok2
  EXPECT_EQ(run.Global(6), 0);   // n3: an empty group name saves nothing ...
  EXPECT_EQ(run.Global(7), 0);   // ... and fails
  EXPECT_EQ(run.Global(8), 0);   // n4: another group's file loads nothing ...
  EXPECT_EQ(run.Global(9), 1);   // ... and succeeds
  EXPECT_EQ(run.Global(10), 0);  // a name leaving the save folder fails
  EXPECT_EQ(run.Global(11), 0);

  // The log text of the file the program wrote, by its name in the save folder.
  std::string text = "x";
  EXPECT_TRUE(korv43vm::groupcalls::ReadSaveFileLog("KEY", "g.sav", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(korv43vm::groupcalls::WriteSaveFileLog("KEY", "g.sav", "seen all"));
  EXPECT_FALSE(korv43vm::groupcalls::WriteSaveFileLog("KEY", "../g.sav", "x"));
  EXPECT_TRUE(korv43vm::groupcalls::ReadSaveFileLog("KEY", "g.sav", text));
  EXPECT_EQ(text, "seen all");
}

}  // namespace
