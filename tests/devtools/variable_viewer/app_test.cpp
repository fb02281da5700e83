/*
 * Runs the whole variable viewer against a fake host and window from the ViewerAppTest fixture. A
 * test usually calls Init, then Show, then sends commands or works on the tabs, and checks the
 * app's state, the recorded messages or the registry. Settings travel through the registry:
 * placement, group boxes, font size and search history are written by one step and read by a later
 * one. Other tests cover finding the place where a page is shown, the single global instance and
 * the timed refresh.
 */
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "platform/system/registry_store.h"
#include "viewer_host.h"

using namespace variable_viewer;
using platform::system::RegistryRoot;
using viewer_test::ViewerAppTest;

namespace {

int ReadInt(const char* key, const std::string& name, int fallback = -999)
{
  // The result of the read is ignored. The value starts as the fallback, and -999 is a number no
  // test expects.
  int32_t v = fallback;
  platform::system::RegistryReadInt(RegistryRoot::CurrentUser, key, name, v);
  return v;
}

TEST_F(ViewerAppTest, OpensOnAFreshMachineWithDefaultsAndStoresPlacement)
{
  ASSERT_TRUE(app->Init());
  // The group file sits in the game folder and must be there for the window to open.
  EXPECT_EQ(app->GroupFilePath(), (root / "game" / "game.DebugV").string());
  EXPECT_STREQ(app->GetMenuCaption(), common::SJIS("変数(&V)"));
  EXPECT_EQ(app->GetInterface(&IID_IVM), nullptr);
  // No settings key at all: the window opens with the defaults.
  ASSERT_FALSE(platform::system::RegistryKeyExists(RegistryRoot::CurrentUser, kSettingsKey));
  ASSERT_TRUE(app->Show());
  EXPECT_EQ(window->placement.width, 1024);
  EXPECT_EQ(window->placement.height, 768);
  // Without a stored position x is INT32_MIN, while width and height have real defaults.
  EXPECT_EQ(window->placement.x, INT32_MIN);
  EXPECT_EQ(app->FontSize(), 16);
  EXPECT_EQ(app->RadioMark(), kCmdFontMedium);
  EXPECT_FALSE(app->Enabled(kCmdResume));
  EXPECT_TRUE(app->Enabled(kCmdPause));
  // Showing again raises the open window and reads nothing again.
  std::filesystem::remove(root / "game" / "game.DebugV");
  ASSERT_TRUE(app->Show());
  EXPECT_EQ(window->raised, 1);

  window->placement = {30, 40, 800, 600};
  // Closing is what stores the placement, under one registry value for each number.
  ASSERT_TRUE(app->Close());
  EXPECT_FALSE(app->Exists());
  EXPECT_EQ(ReadInt(kSettingsKey, "WindowX"), 30);
  EXPECT_EQ(ReadInt(kSettingsKey, "WindowHeight"), 600);
  // The group file was read once per viewer: it opens again without it.
  ASSERT_TRUE(app->Show());
  EXPECT_EQ(window->placement.width, 800);
  window->placement = {1, 2, 3, 4};
  // The placement of a minimised window is not stored: the width in the registry stays 800 and
  // does not become 3.
  window->minimised = true;
  app->OnCommand(kCmdClose);
  EXPECT_EQ(ReadInt(kSettingsKey, "WindowWidth"), 800);
}

TEST_F(ViewerAppTest, WithoutAGroupFileNothingOpens)
{
  std::filesystem::remove(root / "game" / "game.DebugV");
  ASSERT_TRUE(app->Init());
  // Init does not need the group file; only Show fails, and no window is left behind.
  EXPECT_FALSE(app->Show());
  EXPECT_FALSE(app->Exists());
  // Without the machine's faces Init fails.
  viewer_test::CViewerHost bare(f, "");
  SViewerPorts ports;
  // A null main system is enough to make Init fail.
  ports.mainSystem = [] { return static_cast<IMainSystem*>(nullptr); };
  auto* other = new CViewerApp(std::move(ports));
  EXPECT_FALSE(other->Init());
  // The app counts its references, so it is given up with Release and not with delete.
  other->Release();
}

TEST_F(ViewerAppTest, CommandsFontsAndThePageCheck)
{
  // Written before Init so that the viewer finds a stored size when it opens.
  platform::system::RegistryWriteInt(RegistryRoot::CurrentUser, kFontSettingsKey, "FontSize", 14);
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  EXPECT_EQ(app->FontSize(), 14);
  EXPECT_EQ(app->RadioMark(), kCmdFontMedium);  // 14 moves no mark
  app->OnCommand(kCmdFontLarge);
  EXPECT_EQ(app->RadioMark(), kCmdFontLarge);
  // The font size is stored at once, without waiting for Close.
  EXPECT_EQ(ReadInt(kFontSettingsKey, "FontSize"), 20);

  app->OnCommand(kCmdPause);
  EXPECT_TRUE(app->Enabled(kCmdResume));
  EXPECT_FALSE(app->Enabled(kCmdPause));
  app->OnCommand(kCmdResume);
  EXPECT_FALSE(app->Enabled(kCmdResume));
  EXPECT_TRUE(app->Enabled(kCmdPause));
  // Pause and resume reach the debug interface as Break and Continue, once each and in that order.
  // The two commands are enabled in turn, never both.
  EXPECT_EQ(host->debug.calls, (std::vector<std::string>{"Break", "Continue"}));

  app->SelectTab(kTabRoot);
  app->OnCommand(kCmdToggleTypeNames);
  // Toggling the type names also brings the global tab to the front, whichever tab was selected.
  EXPECT_EQ(app->Tab(), kTabGlobal);
  EXPECT_FALSE(app->Globals().TypeShown());

  // Every page of the fixture holds count 1; the unreached ones recount 0.
  app->OnCommand(kCmdCheckPages);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].substr(0, 11), "ZdVariable|");
  // The object's page has a stored count of 1, but the recount finds nothing that holds it.
  EXPECT_NE(told[0].find("Page " + std::to_string(f.object) + " : Ref 1 != 0\r\n"), std::string::npos) << told[0];
}

TEST_F(ViewerAppTest, GroupBoxesPersistByName)
{
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  ASSERT_EQ(app->Document().GroupCount(), 4);  // System, root, A, B
  const size_t all = app->Document().Visible().size();
  app->SelectTab(kTabRoot);
  // Index 2 is A, since System and root come first. The toggle also switches to the global tab.
  app->Groups().Toggle(app->Document(), 2);  // A
  EXPECT_EQ(app->Tab(), kTabGlobal);
  EXPECT_EQ(app->Document().Visible().size(), 1u);  // c of group B
  app->Close();
  // The state is stored under the group's own name, 1 for shown and 0 for hidden.
  EXPECT_EQ(ReadInt(kSettingsKey, "A"), 0);
  EXPECT_EQ(ReadInt(kSettingsKey, "B"), 1);
  EXPECT_EQ(ReadInt(kSettingsKey, "System"), 1);
  // A new viewer starts from the stored states.
  MakeApp();
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  EXPECT_FALSE(app->Document().GroupShown(2));
  app->Groups().Toggle(app->Document(), 2);
  EXPECT_EQ(app->Document().Visible().size(), all);
}

TEST_F(ViewerAppTest, SearchHistoryAndDirection)
{
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  app->OnCommand(kCmdSearch);
  EXPECT_TRUE(app->SearchOpen());
  EXPECT_EQ(app->Tab(), kTabGlobal);
  // Rows: xab, ab, c, s, p, list, flag. Downwards from nothing selected starts at row 0.
  app->Search().text = "ab";
  app->SearchStep(true);
  EXPECT_EQ(app->Globals().Selected(), 0);
  app->SearchStep(true);
  EXPECT_EQ(app->Globals().Selected(), 1);
  // "ab" is found in rows 0 and 1. The third step has no match left below, so it reports the end
  // instead of starting over at the top.
  app->SearchStep(true);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::string(common::SJIS("検索")) + "|" + common::SJIS("検索終了しました"));
  // Upwards from row 0 starts at the last row.
  app->Globals().SetSelected(0);
  app->Search().text = "l";
  // Row 6 is "flag", which contains "l", so the last row itself is checked first.
  app->SearchStep(false);
  EXPECT_EQ(app->Globals().Selected(), 6);
  // Newest first. Three steps with the same text made one entry.
  EXPECT_EQ(app->Search().History(), (std::vector<std::string>{"l", "ab"}));
  app->Search().text = "ab";
  app->SearchStep(false);
  // Searching for an older text again moves it to the front without adding a second entry.
  EXPECT_EQ(app->Search().History(), (std::vector<std::string>{"ab", "l"}));
  for (int i = 0; i < 20; ++i) app->Search().AddHistory("t" + std::to_string(i));
  // Twenty more texts push out the oldest ones. Sixteen remain, t19 down to t4, so entry 15 is t4.
  EXPECT_EQ(app->Search().History().size(), 16u);
  EXPECT_EQ(app->Search().History().front(), "t19");
  // Closing the search is what writes the history to the registry.
  app->CloseSearch();
  std::string stored;
  ASSERT_TRUE(platform::system::RegistryReadString(RegistryRoot::CurrentUser, kSettingsKey, "Search15", stored));
  EXPECT_EQ(stored, "t4");
  app->OnCommand(kCmdSearch);
  // Reopening puts the newest entry into the text box and must not lengthen the history.
  EXPECT_EQ(app->Search().text, "t19");
  EXPECT_EQ(app->Search().History().size(), 16u);

  // The incremental search filters at every change.
  IncrementalSearch(app->Document(), "fl");
  EXPECT_EQ(app->Globals().RowCount(), 1);
  IncrementalSearch(app->Document(), "");
  EXPECT_EQ(app->Globals().RowCount(), 7);
}

TEST_F(ViewerAppTest, RevealingAVariableTriesFiveCasesInOrder)
{
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  auto& vm = f.vm;
  // The inner frame (current) holds the point in local 1; the outer frame holds nothing.
  const int mainOnly = vm.AddString("m");
  vm.Page(f.frameOuter).memory.bytes.assign(4, 0);
  const int objectOnly = vm.AddString("o");
  // Type 12 is a string, so the number stored in this member is followed as a page.
  vm.structMembers[0][2].type = 12;  // y holds a string
  vm.Page(f.object).memory.bytes.assign(12, 0);
  // Slots are 4 bytes wide: member 2 begins at byte 8 of the 12 bytes set above.
  std::memcpy(vm.Page(f.object).memory.bytes.data() + 8, &objectOnly, 4);
  vm.functionVars[0] = {{"m", 12}};
  std::memcpy(vm.Page(f.frameOuter).memory.bytes.data(), &mainOnly, 4);
  // The places are tried in this order: current frame, locals of the stack frames, the frames'
  // objects, listed globals, and the root tab for what is left. A page can be asked for as the
  // owner of a slot or as a value held somewhere: the inner frame's slot 1 and the point's own
  // page both lead to row 1 of the current tab. On the root tab the row is the page number itself,
  // as with 999.
  const struct {
    int page, slot;
    SLocation at;
  } cases[] = {
      {f.frameInner, 1, {kTabCurrent, 1, -1, false}},
      {f.point, 0, {kTabCurrent, 1, -1, false}},
      {f.frameOuter, 0, {kTabStack, 0, 0, false}},
      {mainOnly, 0, {kTabStack, 0, 0, false}},
      {f.object, 2, {kTabStack, 1, 2, true}},
      {objectOnly, 0, {kTabStack, 1, 2, true}},
      {vm.globalPage, 1, {kTabGlobal, 1, -1, false}},
      {vm.globalPage, 3, {kTabRoot, vm.globalPage, -1, false}},  // "hidden" is not listed
      {f.text, 0, {kTabGlobal, 3, -1, false}},
      {f.numbers, 0, {kTabGlobal, 5, -1, false}},
      {999, 0, {kTabRoot, 999, -1, false}},
  };
  for (const auto& c : cases) {
    const SLocation at = app->Locate(c.page, c.slot);
    EXPECT_EQ(at.tab, c.at.tab) << c.page << "," << c.slot;
    EXPECT_EQ(at.row, c.at.row) << c.page << "," << c.slot;
    EXPECT_EQ(at.freeRow, c.at.freeRow) << c.page << "," << c.slot;
    EXPECT_EQ(at.frameObject, c.at.frameObject) << c.page << "," << c.slot;
  }
  // The jump selects the tab and opens the frame's object with its member selected.
  app->ShowVariable(objectOnly, 0);
  EXPECT_EQ(app->Tab(), kTabStack);
  EXPECT_EQ(app->Stack().Selected(), 1);
  // A find inside a frame's object opens that object's page in the free view, on top of what is
  // already open.
  EXPECT_EQ(app->Free().Stack().back().page, f.object);
  EXPECT_EQ(app->Free().Selected(), 4);
  app->ShowVariable(f.numbers, 0);
  EXPECT_EQ(app->Tab(), kTabGlobal);
  // For a global the free view shows the path from the variable's name.
  EXPECT_EQ(app->Free().Path(), "list");
}

TEST_F(ViewerAppTest, TheSingleInstanceRevealsAfterShowing)
{
  SViewerPorts ports;
  ports.mainSystem = [this] { return static_cast<IMainSystem*>(host.get()); };
  // This instance is separate from the fixture's app but uses the same fake host. It lasts until
  // DestroyApp, after which GetApp gives null.
  ASSERT_TRUE(CreateApp(std::move(ports)));
  CViewerApp* single = GetApp();
  ASSERT_NE(single, nullptr);
  ASSERT_TRUE(single->Init());
  ShowVariable(f.numbers, 0);  // shows the window first
  EXPECT_TRUE(single->Exists());
  EXPECT_EQ(single->Tab(), kTabGlobal);
  EXPECT_EQ(single->Free().Path(), "list");
  DestroyApp();
  EXPECT_EQ(GetApp(), nullptr);
  ShowVariable(f.numbers, 0);  // nothing without a viewer
}

TEST_F(ViewerAppTest, TheTimerRefreshesOncePerSecond)
{
  ASSERT_TRUE(app->Init());
  ASSERT_TRUE(app->Show());
  const uint64_t before = app->Document().Generation();
  // The first tick refreshes. 5500 is only half a second later and does nothing, while 6000 is
  // exactly 1000 after 5000 and refreshes again.
  app->Tick(5000);
  app->Tick(5500);
  EXPECT_EQ(app->Document().Generation(), before + 1);
  app->Tick(6000);
  EXPECT_EQ(app->Document().Generation(), before + 2);
  // The status shows the raw function name with its at sign, not the form with two colons.
  EXPECT_EQ(app->StatusFunction(), "Point@run");
  EXPECT_GT(app->StatusBytes(), 0);
  // Editing through the app writes and reformats.
  ASSERT_TRUE(app->BeginEdit(app->Globals(), 1));
  // Row 1 is "ab", whose value 3 becomes the starting text of the edit.
  EXPECT_EQ(app->PendingEdit()->startText, "3");
  EXPECT_TRUE(app->FinishEdit("8"));
  // A finished edit is no longer pending, so it cannot be applied a second time.
  EXPECT_FALSE(app->PendingEdit());
}

}  // namespace
