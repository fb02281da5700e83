// The executable's adventure message engine: a program writes the message log and reads it
// back through the "LorvaneADVEngine" library, whose component the executable creates.
#include <gtest/gtest.h>

#include "tests/app/brenvik_process.h"

namespace {

using namespace app_test;

// The library's first functions in index order: the program binds them by position.
constexpr const char* kProgram = R"(library LorvaneADVEngine
  void Clear()
  void AddText(string, string)
  void NewLine()
  void Commit()
  void AddSecondText(string)
  void SetEnabled(bool)
  bool IsEnabled()
  int GetCount()
  int GetLineCount(int)
  string GetLine(int, int)
end
function main int()
  S_PUSH "Hello"
  S_PUSH "Ann"
  CALLHLL LorvaneADVEngine AddText
  S_PUSH " there"
  S_PUSH "Ann"
  CALLHLL LorvaneADVEngine AddText
  S_PUSH "Hi"
  S_PUSH "Bob"
  CALLHLL LorvaneADVEngine AddText
  S_PUSH "entries %d"
  CALLHLL LorvaneADVEngine GetCount
  PUSH 2
  S_MOD
  CALLSYS 7
  S_POP
  PUSH 0
  PUSH 0
  CALLHLL LorvaneADVEngine GetLine
  CALLSYS 7
  S_POP
  PUSH 0
  CALLSYS 0
  PUSH 0
  RETURN
end
)";

TEST(ADVMessageProcess, AProgramWritesAndRereadsTheMessageLog)
{
  TempFolder game;
  WriteGame(game, kProgram);
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "[message box] Test | entries 2\n[message box] Test | Hello there\n");
}

}  // namespace
