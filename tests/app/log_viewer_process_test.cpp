// The "DunmereLogViewer" library as a program sees it in the executable: the program writes
// lines, opens, asks and closes its log window, and the window's place is kept in the
// folder the program named.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/fs/path.h"
#include "tests/app/brenvik_process.h"

namespace {

using namespace app_test;

constexpr const char* kLogViewerDeclarations = R"(library DunmereLogViewer
  bool Open()
  bool Close()
  bool IsOpen()
  void SetTitle(string)
  bool AddText(string)
  bool Clear()
  void SetFolder(string)
end
)";

// Shows "label %d" of the bool the call left.
std::string Shown(const std::string& label, const std::string& call)
{
  return "  S_PUSH \"" + label + " %d\"\n" + call + "  PUSH 2\n  S_MOD\n  CALLSYS 7\n  S_POP\n";
}

TEST(LogViewerProcess, AProgramWritesLinesAndOpensAndClosesItsWindow)
{
  TempFolder game;
  std::string folder;  // as a listing writes it: every "\\" escaped
  for (char c : platform::fs::FromNative((game.Path() / "logs").string()))
    folder += c == '\\' ? std::string(2, c) : std::string(1, c);
  std::string listing = std::string(kLogViewerDeclarations) + "function main int()\n";
  listing += "  S_PUSH \"" + folder + "\"\n  CALLHLL DunmereLogViewer SetFolder\n";
  listing += "  S_PUSH \"title\"\n  CALLHLL DunmereLogViewer SetTitle\n";
  listing += Shown("add", "  S_PUSH \"first line\\n\"\n  CALLHLL DunmereLogViewer AddText\n");
  listing += Shown("before", "  CALLHLL DunmereLogViewer IsOpen\n");
  listing += Shown("open", "  CALLHLL DunmereLogViewer Open\n");
  listing += Shown("opened", "  CALLHLL DunmereLogViewer IsOpen\n");
  listing += Shown("more", "  S_PUSH \"second\"\n  CALLHLL DunmereLogViewer AddText\n");
  listing += Shown("close", "  CALLHLL DunmereLogViewer Close\n");
  listing += Shown("after", "  CALLHLL DunmereLogViewer IsOpen\n");
  listing += "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
  WriteGame(game, listing);
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  for (const char* line : {"add 1", "before 0", "open 1", "opened 1", "more 1", "close 1", "after 0"})
    EXPECT_NE(o.err.find(std::string("[message box] Test | ") + line + "\n"), std::string::npos) << line << "\n"
                                                                                                 << o.err;
  // Closing wrote the window's place.
  const std::string place = game.Read("logs/LogViewerWindowPos.sav");
  ASSERT_EQ(place.size(), 24u) << o.err;
  EXPECT_EQ(place.substr(0, 8), std::string("DFL\0\0\0\0\0", 8));
}

}  // namespace
