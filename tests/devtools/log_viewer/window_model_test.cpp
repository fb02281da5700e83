/*
 * Drives CLogWindowModel without a real window: the fixture supplies a log, the auto scroll flag
 * and ports that record the save dialog and the message boxes and return a fixed time. The tests
 * call Create, then send keys, wheel steps, scroll requests and menu commands, and read back the
 * bars, the boxes, the title and the place. Two of them also work on files in a scratch folder
 * below the test's temp directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/log_viewer/log_window_model.h"
#include "foundation/common/sjis.h"
#include "platform/fs/path.h"

using namespace log_viewer;

namespace {

// A model over its own log with recording ports.
struct ModelFixture {
  ModelFixture()
      : model(log, autoScroll,
              SLogWindowPorts{[this](const std::string& f, const std::string& n, std::string& path) {
                                dialogFolder = f;
                                dialogName = n;
                                path = chosen;
                                // An empty choice plays the user cancelling the dialog.
                                return !chosen.empty();
                              },
                              [this](const std::string& caption, const std::string& text) {
                                // Caption and text are joined by a bar so that one string
                                // comparison covers both.
                                boxes.push_back(caption + "|" + text);
                              },
                              [] {
                                // The fixed time is 4 March 2026, 05:09. tm_year counts from 1900
                                // and tm_mon from 0, so month 2 is March.
                                std::tm t{};
                                t.tm_year = 2026 - 1900;
                                t.tm_mon = 2;
                                t.tm_mday = 4;
                                t.tm_hour = 5;
                                t.tm_min = 9;
                                return t;
                              }})
  {
  }
  CLogList log;
  bool autoScroll = true;
  // The path the next save dialog answers with; a test sets it before sending the command.
  std::string chosen;
  std::string dialogFolder, dialogName;
  std::vector<std::string> boxes;
  // Declared last because members are built in order of declaration: the log and the flag handed
  // to it must exist first, and they also outlive it.
  CLogWindowModel model;
};

std::filesystem::path Scratch(const char* name)
{
  const auto root = std::filesystem::path(::testing::TempDir()) / name;
  // Removes what an earlier run may have left, so that a test starts without the folder.
  std::filesystem::remove_all(root);
  return root;
}

TEST(LogWindowModel, ScrollingStopsOneBeforeTheLastLine)
{
  ModelFixture f;
  // With auto scroll on the window would open at the end, and the steps below need to start from
  // position 0.
  f.autoScroll = false;
  f.log.AddText("1\n2\n3");
  ASSERT_TRUE(f.model.Create("t", ""));
  f.model.Resize(640, 480);
  EXPECT_EQ(f.model.VBar().Max(), 2);
  // 640 by 480 makes 80 columns and 30 rows, which fits cells of 8 by 16.
  EXPECT_EQ(f.model.VBar().page, 30);
  EXPECT_EQ(f.model.HBar().page, 80);
  using Key = CLogWindowModel::Key;
  // The steps share one model, so each starts where the one before it stopped, and reordering them
  // changes the expected positions. Three lines give Max() 2, but requests stop at 1: the thumb
  // sent to 2 lands on 1, and to -4 on 0. A full wheel notch of 120 moves one line, while 119
  // moves none.
  struct Step {
    const char* what;
    std::function<void(CLogWindowModel&)> act;
    int pos;
  } steps[] = {
      {"down", [](CLogWindowModel& m) { m.PressKey(Key::Down); }, 1},
      {"down again", [](CLogWindowModel& m) { m.PressKey(Key::Down); }, 1},
      {"up", [](CLogWindowModel& m) { m.PressKey(Key::Up); }, 0},
      {"up at the top", [](CLogWindowModel& m) { m.PressKey(Key::Up); }, 0},
      {"wheel toward the user", [](CLogWindowModel& m) { m.Wheel(-120); }, 1},
      {"wheel away", [](CLogWindowModel& m) { m.Wheel(120); }, 0},
      {"part of a notch", [](CLogWindowModel& m) { m.Wheel(-119); }, 0},
      {"page down", [](CLogWindowModel& m) { m.PressKey(Key::PageDown); }, 1},
      {"page up", [](CLogWindowModel& m) { m.PressKey(Key::PageUp); }, 0},
      {"bar to bottom", [](CLogWindowModel& m) { m.Scroll(true, ScrollRequest::Bottom); }, 1},
      {"bar line up", [](CLogWindowModel& m) { m.Scroll(true, ScrollRequest::LineUp); }, 0},
      {"thumb to 2", [](CLogWindowModel& m) { m.Scroll(true, ScrollRequest::Track, 2); }, 1},
      {"thumb to -4", [](CLogWindowModel& m) { m.Scroll(true, ScrollRequest::Track, -4); }, 0},
  };
  for (const Step& s : steps) {
    s.act(f.model);
    EXPECT_EQ(f.model.VBar().pos, s.pos) << s.what;
  }
  // Horizontally by cells of the longest line (1 byte: range 0 .. 0, so the clamp gives -1).
  f.model.PressKey(Key::Right);
  EXPECT_EQ(f.model.HBar().pos, -1);
}

TEST(LogWindowModel, AutoScrollFollowsTheEndAndTheMenuTogglesIt)
{
  ModelFixture f;
  EXPECT_TRUE(f.model.Refresh());  // without a window nothing
  f.log.AddText("a\nb\nc\nd");
  ASSERT_TRUE(f.model.Create("t", ""));
  // Following the end reaches the last line itself, index 3 of four, one further than the scroll
  // requests in the test above can get.
  EXPECT_EQ(f.model.VBar().pos, 3);  // opened at the end
  f.log.AddText("\ne\nf");
  f.model.Refresh();
  // The first new text begins with a line feed, so it ends "d" and adds two lines: 4 become 6, and
  // the last index is 5.
  EXPECT_EQ(f.model.VBar().count, 6);
  EXPECT_EQ(f.model.VBar().pos, 5);
  EXPECT_EQ(f.model.HBar().count, 1);
  EXPECT_TRUE(f.model.TakeRedraw());
  // Taking the redraw flag also resets it, so a second call without a change in between gives
  // false.
  EXPECT_FALSE(f.model.TakeRedraw());

  f.model.Command(kCmdAutoScroll);
  // The command changes the caller's own flag, not a copy inside the model.
  EXPECT_FALSE(f.autoScroll);
  f.log.AddText("\ng");
  f.model.Refresh();
  // The log now has a seventh line, but with following off the position stays at 5.
  EXPECT_EQ(f.model.VBar().pos, 5);
  f.model.Command(kCmdAutoScroll);
  EXPECT_TRUE(f.autoScroll);
}

TEST(LogWindowModel, SavesThroughTheDialogAndTellsTheResult)
{
  const auto root = Scratch("log_window_save");
  ModelFixture f;
  f.log.AddText("a\n");
  ASSERT_TRUE(f.model.Create(common::SJIS("ログ"), "C:\\logs"));
  const std::string ok = platform::fs::FromNative((root / "out.txt").string());
  const std::string bad = platform::fs::FromNative(root.string());  // a folder by then
  // The order of the cases matters: saving the first one creates root as a folder, and that is
  // what makes the last one fail when it uses root as its file.
  struct Case {
    const char* what;
    std::string chosen;
    std::string box;  // "" when none
  } cases[] = {
      {"saved", ok, std::string(common::SJIS("ログ|【 ")) + ok + common::SJIS(" 】\n保存しました")},
      {"cancelled", "", ""},
      {"failed", bad, std::string(common::SJIS("ログ|【 ")) + bad + common::SJIS(" 】\n保存に失敗しました")},
  };
  for (const Case& c : cases) {
    f.chosen = c.chosen;
    f.boxes.clear();
    f.model.Command(kCmdSaveAs);
    EXPECT_EQ(f.dialogFolder, "C:\\logs") << c.what;
    // The suggested name is built from the clock port, with month, day, hour and minute padded to
    // two digits.
    EXPECT_EQ(f.dialogName, common::SJIS("Log2026年03月04日05時09分.txt")) << c.what;
    EXPECT_EQ(f.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.what;
  }
  std::ifstream in(root / "out.txt", std::ios::binary);
  // The list holds "a" and an empty line, each written with CR LF. The cancelled and the failed
  // case left this file as the first one wrote it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\n\r\n");
  std::filesystem::remove_all(root);
}

TEST(LogWindowModel, ClosingWritesThePlaceTheNextOpenUses)
{
  const auto root = Scratch("log_window_place");
  const std::string folder = platform::fs::FromNative(root.string());
  ModelFixture f;
  ASSERT_TRUE(f.model.Create("t", folder));
  // The folder has no position file yet, so the default place is used.
  EXPECT_EQ(f.model.Place(), (SWindowPlace{0, 0, 640, 480}));
  f.model.SetPlace({30, 40, 320, 240});
  // Open while open changes nothing.
  EXPECT_TRUE(f.model.Create("other", ""));
  EXPECT_EQ(f.model.Title(), "t");
  // Closing writes the place into the folder given to Create, where the next Create finds it.
  f.model.Command(kCmdClose);
  EXPECT_FALSE(f.model.Exists());
  // Destroying a window that is already closed still reports success.
  EXPECT_TRUE(f.model.Destroy());
  ASSERT_TRUE(f.model.Create("t", folder));
  EXPECT_EQ(f.model.Place(), (SWindowPlace{30, 40, 320, 240}));
  f.model.Destroy();

  // A file of another version is ignored.
  std::ofstream(root / "LogViewerWindowPos.sav", std::ios::binary)
      .write("DFL\0\1\0\0\0\x1e\0\0\0\x28\0\0\0\x40\x01\0\0\xf0\0\0\0", 24);
  // The record just written holds 30, 40, 320 and 240 in little-endian order, a valid place apart
  // from version 1, so the default place below can come only from the version check. The stream
  // was a temporary, so the file is already closed here.
  ASSERT_TRUE(f.model.Create("t", folder));
  EXPECT_EQ(f.model.Place(), (SWindowPlace{0, 0, 640, 480}));
  std::filesystem::remove_all(root);
}

}  // namespace
