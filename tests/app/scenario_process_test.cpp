// The executable's adventure engine: a program loads a scenario function from the game's
// scenario archive, walks its statements and calls its own functions with the arguments.
#include <gtest/gtest.h>

#include "tests/app/brenvik_process.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/scenario/sf_writer.h"

namespace {

using namespace app_test;
using namespace testsupport::scenario;

// "message TEXT" for a message; a call of Say or Add runs the program's own function
// (Add shows its parameter type code first); other statements are passed over.
constexpr const char* kWalker = R"(library ADVEngine
 void Unused0()
 bool ADV_Load(string)
 void Unused2()
 void Unused3()
 void Unused4()
 int ADV_GetLineCount()
 void Unused6()
 void Unused7()
 int ADV_GetLineType(int)
 string ADV_GetMessageText(int)
 void Unused10()
 string ADV_GetCallName(int)
 int ADV_GetArgumentTypeCode(int)
 bool ADV_GetArgumentInt(ref int, int, int)
 void Unused14()
 void Unused15()
 bool ADV_GetArgumentString(ref string, int, int)
end
global i: int
global n: int
global a: int
global b: int
global s: string
global name: string = "World"
switch calls string default @next
 case "Say" @say
 case "Add" @add
end
function Say void(text: string)
 S_PUSH "say %s"
 PUSH_LOCAL_PAGE
 PUSH text
 S_REF
 PUSH 4
 S_MOD
 CALLSYS 7
 S_POP
 RETURN
end
function Add void(x: int, y: int = 10)
 S_PUSH "sum %d"
 PUSH_LOCAL_PAGE
 PUSH x
 REF
 PUSH_LOCAL_PAGE
 PUSH y
 REF
 ADD
 PUSH 2
 S_MOD
 CALLSYS 7
 S_POP
 RETURN
end
function main int()
 S_PUSH "Opening"
 CALLHLL ADVEngine ADV_Load
 JUMPZ @done
 PUSH_GLOBAL_PAGE
 PUSH n
 CALLHLL ADVEngine ADV_GetLineCount
 ASSIGN
 POP
loop:
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 PUSH_GLOBAL_PAGE
 PUSH n
 REF
 LT
 JUMPZ @done
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 CALLHLL ADVEngine ADV_GetLineType
 PUSH 2
 EQ
 JUMPZ @call
 S_PUSH "message %s"
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 CALLHLL ADVEngine ADV_GetMessageText
 PUSH 4
 S_MOD
 CALLSYS 7
 S_POP
 JUMP @next
call:
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 CALLHLL ADVEngine ADV_GetCallName
 STRSWITCH calls
say:
 PUSH_GLOBAL_PAGE
 PUSH s
 REF
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 PUSH 0
 CALLHLL ADVEngine ADV_GetArgumentString
 POP
 PUSH_GLOBAL_PAGE
 PUSH s
 S_REF
 CALLFUNC Say
 JUMP @next
add:
 S_PUSH "code %d"
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 CALLHLL ADVEngine ADV_GetArgumentTypeCode
 PUSH 2
 S_MOD
 CALLSYS 7
 S_POP
 PUSH_GLOBAL_PAGE
 PUSH a
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 PUSH 0
 CALLHLL ADVEngine ADV_GetArgumentInt
 POP
 PUSH_GLOBAL_PAGE
 PUSH b
 PUSH_GLOBAL_PAGE
 PUSH i
 REF
 PUSH 1
 CALLHLL ADVEngine ADV_GetArgumentInt
 POP
 PUSH_GLOBAL_PAGE
 PUSH a
 REF
 PUSH_GLOBAL_PAGE
 PUSH b
 REF
 CALLFUNC Add
next:
 PUSH_GLOBAL_PAGE
 PUSH i
 INC
 JUMP @loop
done:
 PUSH 0
 CALLSYS 0
 PUSH 0
 RETURN
end
)";

// Runs the walker against a real archive and compares the whole stderr text, so the order of the
// boxes counts and one extra debug line would fail the test.
TEST(ScenarioProcess, AProgramWalksAScenarioFunctionFromTheArchive)
{
  TempFolder game;
  WriteGame(game, kWalker);
  // The statements cover the walker's paths: a message, a literal string, a variable name that
  // must resolve to the global holding "World", and Add with one and with two arguments. The
  // blocks must leave no output: their call name matches neither case of the switch, so the
  // default jumps to the next line.
  SfFunction opening;
  opening.statements = {
      SfMessage("Hello"), SfCall("Say", {{false, "Ann", 4}}), SfCall("Say", {{false, "name", 5}}),
      SfBlock(true),      SfCall("Add", {{false, "5", 1}}),   SfCall("Add", {{false, "5", 1}, {true, "2.5", 2}}),
      SfBlock(false)};
  // The entry name must equal the "Opening" that main pushes for ADV_Load; under another name the
  // load would fail and no statement would be walked.
  const std::vector<uint8_t> archive = testsupport::archive::WriteArchiveV3({{{"Opening", WriteSfEntry(opening)}}});
  // The iterator-range constructor keeps zero bytes, which building the string from a C pointer
  // would cut at the first one.
  game.Write("codeSF.opk", std::string(archive.begin(), archive.end()));
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0);
  // The program's b starts at 0, so 15 (5 + 10) shows that reading the absent argument stored 10
  // in it. The next call must replace that 10: "2.5" with its flag set arrives as -2, the fraction
  // dropped, and 5 - 2 gives 3.
  EXPECT_EQ(o.err,
            "[message box] Test | message Hello\n"
            "[message box] Test | say Ann\n"
            "[message box] Test | say World\n"
            "[message box] Test | code 9\n"
            "[message box] Test | sum 15\n"  // the second argument is Add's default
            "[message box] Test | code 9\n"
            "[message box] Test | sum 3\n");
}

// No archive is written here, so ADV_Load returns false and main jumps straight to done without
// asking for a line count.
TEST(ScenarioProcess, AFunctionMissingEverywhereIsReportedAndNotLoaded)
{
  TempFolder game;
  WriteGame(game, kWalker);
  Outcome o = RunBrenvik(game);
  // A failed load does not end the run with an error: the program carries on and exits with 0.
  EXPECT_EQ(o.exitCode, 0);
  // The exact match also proves that no message box followed the debug line.
  EXPECT_EQ(o.err, "[debug] 【ADVEngine】「Opening」が見つかりませんでした\n");
}

}  // namespace
