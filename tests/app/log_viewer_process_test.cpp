// The "DunmereLogViewer" library as a program sees it in the executable: the program writes
// lines, opens, asks and closes its log window, the window's place is kept in the folder
// the program named, and the log saved through the window's menu holds the lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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

TEST(LogViewerProcess, AProgramWritesLinesOpensAndClosesItsWindowAndTheLogIsSaved)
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
  // The developer saves the log from the window's menu; the save dialog's stand-in box
  // offers the suggested file in the log's folder.
  listing += "  S_PUSH \"save the log\"\n  CALLSYS 7\n  S_POP\n";
  listing += "  PUSH 20\nwait:\n  CALLSYS 20\n  PUSH 10\n  CALLSYS 21\n  PUSH 1\n  SUB\n  DUP\n  JUMPNZ @wait\n  POP\n";
  listing += Shown("close", "  CALLHLL DunmereLogViewer Close\n");
  listing += Shown("after", "  CALLHLL DunmereLogViewer IsOpen\n");
  listing += "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
  WriteGame(game, listing);
  const int status = std::system(
      Launch(game, game.Path(), "", "", "BRENVIK_PLAYER_MENU=ok", "timeout -s KILL 60 ", BRENVIK_DEBUG_PLAYER_BINARY)
          .c_str());
  Outcome o{(status >> 8) & 0xFF, game.Read("stderr.txt")};
  EXPECT_EQ(o.exitCode, 0) << o.err;
  for (const char* line : {"add 1", "before 0", "open 1", "opened 1", "more 1", "close 1", "after 0"})
    EXPECT_NE(o.err.find(std::string("[message box] Test | ") + line + "\n"), std::string::npos) << line << "\n"
                                                                                                 << o.err;
  // Closing wrote the window's place.
  const std::string place = game.Read("logs/LogViewerWindowPos.sav");
  ASSERT_EQ(place.size(), 24u) << o.err;
  EXPECT_EQ(place.substr(0, 8), std::string("DFL\0\0\0\0\0", 8));
  // The saved log: one file named for the time, each line with CR LF; the box says where.
  std::vector<std::filesystem::path> saved;
  for (const auto& entry : std::filesystem::directory_iterator(game.Path() / "logs"))
    if (entry.path().extension() == ".txt") saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u) << o.err;
  EXPECT_TRUE(saved[0].filename().string().starts_with("Log")) << saved[0];
  std::ifstream in(saved[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first line\r\nsecond\r\n");
  const size_t told = o.err.find("[message box] title | 【 ");
  ASSERT_NE(told, std::string::npos) << o.err;
  const std::string box = o.err.substr(told, o.err.find('\n', told) - told);
  EXPECT_TRUE(box.ends_with(saved[0].filename().string() + " 】\\n保存しました")) << box;
}

}  // namespace
