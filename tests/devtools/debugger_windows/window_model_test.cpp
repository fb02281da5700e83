/*
 * Drives the debugger's app and its window model without a real window, against a fake VM and a
 * hand-filled symbol file. The fixture builds the app around the model; a test may still change
 * the fakes, then calls Open() to start and show the debugger, and Pause() before actions that
 * need a stopped program. Clicks are given in pixels and commands by id, and the results are read
 * back from the model, the breakpoint list and the settings store. The debugger state and the
 * environment are shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "devtools/debugger/app.h"
#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger_windows/debugger_window_model.h"
#include "fake_debugger_host.h"
#include "fake_symbol_file.h"
#include "foundation/common/sjis.h"
#include "platform/system/registry_store.h"

using namespace debugger_windows;
using namespace windows_test;

namespace {

namespace fs = std::filesystem;
using platform::system::RegistryRoot;

// Hands the app the fakes it asks for by interface id; other ids get null. It owns neither of
// them, and both pointers are set before the app is created.
class CHost final : public IMainSystem {
public:
  void* GetInterface(const GUID* g) override
  {
    if (*g == IID_IVM) return vm;
    if (*g == korv43vm::iid::kKorv40Ini) return this;
    // The result travels as a void pointer, so the cast fixes which base class it points at; the
    // receiver can only turn it back into that interface.
    if (*g == korv43vm::iid::kDebugFile) return static_cast<korv43vm::IDebugFile*>(file);
    return nullptr;
  }
  IVM* vm = nullptr;
  CSymbolFile* file = nullptr;
};

// A window that counts the stacks it is shown and how many of them follow.
class CCountingWindow final : public CDebuggerWindowModel {
public:
  void ShowStack(const debugger::CFuncStackInfo& stack, bool follow) override
  {
    ++shows;
    follows += follow ? 1 : 0;
    // The call still reaches the real model, so counting does not change what the stack pane
    // shows.
    CDebuggerWindowModel::ShowStack(stack, follow);
  }
  int shows = 0, follows = 0;
};

// Reads the store itself and not the window, which shows whether a value was really saved.
int Setting(const char* name)
{
  int32_t value = -1;
  platform::system::RegistryReadInt(RegistryRoot::CurrentUser, CDebuggerWindowModel::kSettingsKey, name, value);
  return value;
}

// Source 0 "main.txt" of 60 lines (code on lines 0 to 2), source 1 "lib.txt"; function
// "main" of root\main.txt at line 3.
class DebuggerWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The process id keeps test programs that run side by side out of each other's folder. Tests
    // in one process share the name, hence the removal before each start.
    root = fs::temp_directory_path() / ("brenvik_dbgwin_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // Set before the app exists, so that settings are looked up under the test's folder and not in
    // the user's own configuration.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    debugger::DebuggerState().paused = false;
    std::string text = "int a; // int\n";
    for (int i = 1; i < 60; ++i) text += "line\n";
    file.AddSource("main.txt", text);
    file.AddSource("lib.txt", "x\n");
    // Three ranges of ten addresses on rows 0 to 2; the other 57 rows have no code of their own.
    file.lines = {{0, 10, 0, 0}, {10, 20, 0, 1}, {20, 30, 0, 2}};
    // The path carries a folder that the source's name "main.txt" lacks, so finding the source of
    // this function has to cope with the prefix.
    file.functions.push_back(std::make_unique<CFakeFunction>("main", "root\\main.txt", 3));
    file.refs.resize(1);
    // Column 4 of "int a; // int" is the "a"; the 2 makes it a constant in the balloon test.
    file.refs[0].emplace_back(2, 4, 0, 5, "a");
    vm.machine.functionNames = {"main"};
    host.vm = &vm;
    host.file = &file;
    auto owned = std::make_unique<CCountingWindow>();
    // The plain pointer is taken before ownership moves into the ports. From then on the window
    // belongs to the app and must not be used after the app is released.
    window = owned.get();
    debugger::SAppPorts ports;
    ports.mainSystem = [this] { return &host; };
    // Runs only when the app asks for a folder and reads the window member at that moment; the
    // answer is false if none was chosen.
    ports.chooseFolder = [this](std::string& folder) { return window->TakeChosenFolder(folder); };
    ports.tell = [](const std::string&) {};
    ports.inform = [](const std::string&) {};
    ports.window = std::move(owned);
    app = new debugger::CApp(std::move(ports));
    // The window can learn of the app only now, because the app's constructor needs the window
    // first.
    window->Bind(app);
  }
  void TearDown() override
  {
    // Released while the folder and the variable still stand, so that anything saved on the way
    // out lands in the test's folder.
    app->Release();
    debugger::DebuggerState().paused = false;
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
  }
  void Open()
  {
    ASSERT_TRUE(app->Init());
    ASSERT_TRUE(app->Show());
    // The pane's size has to be set before the layout, which derives the visible rows from it: 170
    // / 17 = 10.
    window->SourcePane() = {640, 170};  // 10 rows
    window->LayoutSource();
  }
  void Pause()
  {
    window->Command(debugger::kCmdPause);
    ASSERT_TRUE(debugger::DebuggerState().paused);
  }
  // A click on a row of the source view.
  void ClickRow(int row) { window->SourceClick(20, (row - window->SourceRows().vertical.position) * 17 + 3); }

  fs::path root;
  CSymbolFile file;
  debugger_test::CFakeVM vm;
  CHost host;
  CCountingWindow* window = nullptr;
  debugger::CApp* app = nullptr;
};

TEST_F(DebuggerWindow, OpensWithDefaultsAndEnablesCommandsByRunState)
{
  Open();
  EXPECT_TRUE(window->Exists());
  const auto place = window->Placement();
  // With nothing stored, x is INT32_MIN, which marks a missing position, while the size falls back
  // to 800 by 600.
  EXPECT_EQ(place.x, INT32_MIN);
  EXPECT_EQ(place.width, 800);
  EXPECT_EQ(place.height, 600);
  EXPECT_EQ(window->FontSize(), 16);
  EXPECT_EQ(window->FontRadio(), debugger::kCmdFontMedium);
  EXPECT_EQ(window->Tabs().Count(), 4);
  EXPECT_EQ(window->Tabs().Caption(3), common::SJIS("関数ｽﾀｯｸ"));
  EXPECT_EQ(window->Workspace().Files().children.size(), 2u);
  // The line feed after the last line does not add an empty row.
  EXPECT_EQ(window->ViewedRowCount(), 60);

  EXPECT_TRUE(window->Enabled(debugger::kCmdPause));
  // Relies on the command ids from resume to delete-all being consecutive; an id added between
  // them is tested as well.
  for (int id = debugger::kCmdResume; id <= debugger::kCmdDeleteAllBreakPoints; ++id)
    EXPECT_FALSE(window->Enabled(id)) << id;
  Pause();
  EXPECT_FALSE(window->Enabled(debugger::kCmdPause));
  for (int id = debugger::kCmdResume; id <= debugger::kCmdDeleteAllBreakPoints; ++id)
    EXPECT_TRUE(window->Enabled(id)) << id;
  EXPECT_TRUE(window->Enabled(debugger::kCmdRunToCursor));
}

TEST_F(DebuggerWindow, FontSizeAndPlacementGoThroughTheSettingsStore)
{
  Open();
  struct Case {
    int command, size;
  } cases[] = {{debugger::kCmdFontLarge, 20},
               {debugger::kCmdFontSmall, 12},
               {debugger::kCmdFontMedium, 16},
               {debugger::kCmdFontLarge, 20}};
  for (const Case& c : cases) {
    window->Command(c.command);
    EXPECT_EQ(window->FontSize(), c.size);
    EXPECT_EQ(window->FontRadio(), c.command);
    EXPECT_EQ(Setting("FontSize"), c.size);
  }
  window->SetPlacement({10, 20, 640, 480});
  window->Command(debugger::kCmdClose);  // closes the debugger's window only
  EXPECT_FALSE(window->Exists());
  EXPECT_EQ(Setting("WindowX"), 10);
  EXPECT_EQ(Setting("WindowY"), 20);
  EXPECT_EQ(Setting("WindowWidth"), 640);
  EXPECT_EQ(Setting("WindowHeight"), 480);
  // The width of the tab pane is saved on closing too, although nothing here has changed it.
  EXPECT_EQ(Setting("TabWndWidth"), 160);

  // A stored size the menu does not offer is used, and the mark stays on the middle size.
  platform::system::RegistryWriteInt(RegistryRoot::CurrentUser, CDebuggerWindowModel::kSettingsKey, "FontSize", 14);
  // Showing the window reads the store again, which brings in both the 14 written above and the
  // position saved on closing.
  ASSERT_TRUE(app->Show());
  EXPECT_EQ(window->FontSize(), 14);
  EXPECT_EQ(window->FontRadio(), debugger::kCmdFontMedium);
  EXPECT_EQ(window->Placement().x, 10);
}

TEST_F(DebuggerWindow, CaretBreakPointsAndRunToCursor)
{
  Open();
  ClickRow(1);  // running: the caret does not move
  EXPECT_EQ(window->CaretRow(), -1);
  Pause();
  ClickRow(1);
  EXPECT_EQ(window->CaretRow(), 1);
  EXPECT_EQ(window->StatusText(), common::SJIS("2行"));
  window->Command(debugger::kCmdToggleBreakPoint);
  debugger::CBreakPointList& list = app->BreakPoints();
  ASSERT_EQ(list.Count(), 1);
  // Row 1 owns addresses 10 to 19, and a breakpoint goes on the first of them.
  EXPECT_EQ(list.At(0).Address(), 10u);
  EXPECT_EQ(window->RowLook(1), CDebuggerWindowModel::ERowLook::BreakPoint);
  window->Command(debugger::kCmdToggleBreakPoint);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(window->RowLook(1), CDebuggerWindowModel::ERowLook::Plain);

  // A line without code of its own takes the nearest earlier line's address, and runs.
  ClickRow(5);
  window->Command(debugger::kCmdRunToCursor);
  ASSERT_EQ(list.Count(), 1);
  // The breakpoint remembers the row that was asked for, 5, though its address is the start of row
  // 2.
  EXPECT_EQ(list.At(0).Line(), 5);
  EXPECT_EQ(list.At(0).Address(), 20u);
  EXPECT_FALSE(debugger::DebuggerState().paused);
  EXPECT_EQ(vm.debug.calls.back(), "Continue");
  // Running to a line that has one keeps it.
  Pause();
  ClickRow(5);
  window->Command(debugger::kCmdRunToCursor);
  // Still one: the command adds a breakpoint where none exists but, unlike the toggle, does not
  // remove one.
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(DebuggerWindow, BreakPointListClicksPopupsAndTheConditionPopup)
{
  Open();
  Pause();
  for (int row : {0, 2}) {
    ClickRow(row);
    window->Command(debugger::kCmdToggleBreakPoint);
  }
  debugger::CBreakPointList& list = app->BreakPoints();
  ASSERT_EQ(list.Count(), 2);
  // y = 85 is row 5 of a list with two entries, so the menu holds only what needs no entry.
  EXPECT_EQ(window->BreakPointRightClick(0, 17 * 5),
            (std::vector<SMenuItem>{{debugger::kCmdDeleteAllBreakPoints, common::SJIS("全削除(&A)")}}));
  // y = 19 falls into row 1; the right click selects that entry as well as giving its menu.
  EXPECT_EQ(window->BreakPointRightClick(0, 17 + 2).size(), 5u);
  EXPECT_EQ(list.Selected(), 1);

  window->BreakPointClick(0, 17 + 2);  // shows the breakpoint's line
  EXPECT_EQ(window->RowLook(2), CDebuggerWindowModel::ERowLook::Highlighted);

  // The condition dialog opens without blocking; OK applies it.
  window->Command(debugger::kCmdEditCondition);
  ASSERT_TRUE(window->ConditionDialog().has_value());
  window->ConditionDialog()->checked = true;
  window->ConditionDialog()->edit = "a == 1";
  window->ConditionDialogCommand(debugger::CDialogBPConfig::kOk);
  EXPECT_FALSE(window->ConditionDialog().has_value());
  EXPECT_EQ(list.At(1).Mode(), debugger::kConditionTrue);
  EXPECT_EQ(list.At(1).ConditionText(), "a == 1");

  // Cancel changes nothing; a breakpoint removed while the dialog is open is left alone.
  window->Command(debugger::kCmdEditCondition);
  window->ConditionDialog()->edit = "b";
  window->ConditionDialogCommand(debugger::CDialogBPConfig::kCancel);
  EXPECT_EQ(list.At(1).ConditionText(), "a == 1");
  window->Command(debugger::kCmdEditCondition);
  window->ConditionDialog()->edit = "c";
  list.Toggle(0, 0, 0);  // removes row 0: the selected one moves up
  // The dialog was opened for entry 1, and the list now ends at entry 0. The "c" is dropped, and
  // the remaining breakpoint keeps its condition.
  window->ConditionDialogCommand(debugger::CDialogBPConfig::kOk);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0).ConditionText(), "a == 1");
}

TEST_F(DebuggerWindow, ShowLineStackClicksAndTheFollowTick)
{
  Open();
  window->ShowLine(0, 2);
  EXPECT_EQ(window->RowLook(1), CDebuggerWindowModel::ERowLook::Highlighted);
  EXPECT_EQ(window->RowLook(0), CDebuggerWindowModel::ERowLook::Paused);  // the shown position wins
  EXPECT_EQ(window->SourceRows().vertical.position, 0);
  window->ShowLine(0, 50);  // below the visible part: into the middle
  EXPECT_EQ(window->SourceRows().vertical.position, 44);

  debugger::CFuncStackInfo stack;
  // The symbol file knows "main" but not "gone", which gives one entry with a source line and one
  // without.
  stack.names = {"main", "gone"};
  stack.displayNames = stack.names;
  window->ShowStack(stack, false);
  window->StackClick(0, 3);  // running: no selection
  EXPECT_EQ(window->StackSelection(), -1);
  Pause();
  window->ShowStack(stack, false);
  window->StackClick(0, 3);
  EXPECT_EQ(window->StackSelection(), 0);
  EXPECT_EQ(window->RowLook(2), CDebuggerWindowModel::ERowLook::Highlighted);  // line 3
  EXPECT_EQ(window->StackRightClick(0, 20), std::vector<SMenuItem>{});         // unknown function
  EXPECT_EQ(window->StackRightClick(0, 3).size(), 1u);
  EXPECT_EQ(debugger::DebuggerState().cursorLine, 3);

  // Every 500 ms the view refreshes; it follows only while the program runs.
  window->Command(debugger::kCmdResume);
  // Taken after the resume, because the calls above have already raised both counters.
  const int shows = window->shows, follows = window->follows;
  // The first tick only starts the clock: 1499 is 499 ms later and still too early, 1500 is due.
  window->Tick(1000);
  window->Tick(1499);
  EXPECT_EQ(window->shows, shows);
  window->Tick(1500);
  EXPECT_EQ(window->follows, follows + 1);
  Pause();
  const int pausedFollows = window->follows;
  // Again 500 ms after the last refresh, so the pause and not the timing is what holds the follow
  // count.
  window->Tick(2000);
  EXPECT_EQ(window->follows, pausedFollows);
}

TEST_F(DebuggerWindow, WorkspaceItemsSelectShowAndHideSources)
{
  Open();
  // The second child is source 1. The reference is used to the end of the test, so the tree must
  // not be rebuilt in between.
  STreeNode& lib = *window->Workspace().Files().children[1];
  ASSERT_EQ(lib.text, "lib.txt");
  window->SelectItem(lib);  // running: nothing
  EXPECT_EQ(debugger::DebuggerState().viewedSource, 0);
  Pause();
  window->SelectItem(lib);
  EXPECT_EQ(debugger::DebuggerState().viewedSource, 1);
  EXPECT_EQ(window->ViewedRowCount(), 1);

  // The popup of a file offers hiding it; hiding twice shows it again.
  const std::vector<SMenuItem> items = window->ItemRightClick(lib);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, debugger::kCmdToggleSourceShown);
  // The command carries no item; it acts on the one right-clicked before it. The tree node and the
  // debugger state both have to record the change.
  window->Command(debugger::kCmdToggleSourceShown);
  EXPECT_TRUE(lib.hidden);
  EXPECT_FALSE(debugger::DebuggerState().IsSourceShown(1));
  window->Command(debugger::kCmdToggleSourceShown);
  EXPECT_FALSE(lib.hidden);

  // Activation shows line 1 of the file highlighted.
  window->ShowLine(0, 20);
  ASSERT_TRUE(window->ActivateItem(lib));
  EXPECT_EQ(debugger::DebuggerState().viewedSource, 1);
  EXPECT_EQ(window->RowLook(0), CDebuggerWindowModel::ERowLook::Highlighted);
}

TEST_F(DebuggerWindow, RedrawsOnlyAfterAChangeAndAtMostEvery33Ms)
{
  Open();
  EXPECT_TRUE(window->TakeRedraw(1000));
  EXPECT_FALSE(window->TakeRedraw(1100));  // nothing changed
  window->MarkDirty();
  EXPECT_TRUE(window->TakeRedraw(1101));
  window->MarkDirty();
  // Only 19 ms after the redraw at 1101. The change stays pending and is drawn at 1134, 33 ms
  // after it, without a second mark.
  EXPECT_FALSE(window->TakeRedraw(1120));
  EXPECT_TRUE(window->TakeRedraw(1134));
}

TEST_F(DebuggerWindow, VariableUnderlinesGiveTheBalloon)
{
  Open();
  // Reference "a" of line 0 covers columns [4, 5): x in [4*8-4, 5*8-4).
  struct Case {
    int x, y, index;
  } cases[] = {{28, 0, 0}, {35, 16, 0}, {27, 0, -1}, {36, 0, -1}, {30, 17, -1}};
  // Both ends of the half-open range are tried, 28 and 35 inside, 27 and 36 outside; y = 17
  // already belongs to row 1.
  for (const Case& c : cases) EXPECT_EQ(window->VariableAt(c.x, c.y), c.index) << c.x << "," << c.y;
  const auto balloon = window->BalloonAt(30, 5);
  ASSERT_TRUE(balloon.has_value());
  EXPECT_EQ(balloon->colour, 3);  // a constant
  EXPECT_NE(balloon->text.find('a'), std::string::npos);
  EXPECT_FALSE(window->BalloonAt(100, 5).has_value());
}

TEST_F(DebuggerWindow, DoubleClickHandsAPageVariableToTheViewer)
{
  // Line 0 also refers to global 0 "g" (a struct) at columns [8, 9).
  file.refs[0].emplace_back(0, 8, 0, 9, "g");
  file.refs[0].back().typeCode = 13;
  vm.machine.globals = {{"g", 13}};
  vm.machine.structNames = {"S"};
  vm.machine.structMembers = {{{"n", 10}}};
  // The struct's page comes first because the page of globals stores its number as the value of
  // "g".
  const int object = vm.machine.AddPage(4, {5}, 0);
  vm.machine.globalPage = vm.machine.AddPage(0, {object});
  std::vector<std::pair<int, int>> jumps;
  // The callback is set for all windows and holds a reference to a local vector, so it has to be
  // taken out again before the test returns.
  SetVariableJump([&jumps](int page, int index) { jumps.push_back({page, index}); });
  Open();
  // x = 62 lies in [60, 68), the pixels of column 8 after the shift of 4 to the left.
  EXPECT_FALSE(window->SourceDoubleClick(8 * 8 - 2, 5));  // running: nothing
  Pause();
  EXPECT_FALSE(window->SourceDoubleClick(30, 5));  // the constant "a"
  EXPECT_TRUE(window->SourceDoubleClick(8 * 8 - 2, 5));
  EXPECT_EQ(window->CaretRow(), 0);
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].first, object);  // the struct's own page
  SetVariableJump(nullptr);
  // Without a receiver the same click reports that nothing was handed over.
  EXPECT_FALSE(window->SourceDoubleClick(8 * 8 - 2, 5));
}

TEST_F(DebuggerWindow, ExportRunsFromTheFolderPicker)
{
  Open();
  window->Command(debugger::kCmdExportSources);
  ASSERT_TRUE(window->FolderPicker().has_value());
  fs::create_directories(root / "out" / "sub");
  window->FolderPicker()->Enter((root / "out").string());
  EXPECT_EQ(window->FolderPicker()->children, std::vector<std::string>{"sub"});
  // Accepting closes the picker and runs the waiting export at once, into the folder entered last.
  window->AcceptFolder();
  EXPECT_FALSE(window->FolderPicker().has_value());
  EXPECT_TRUE(fs::exists(root / "out" / "main.txt"));
  // A cancelled picker exports nothing.
  window->Command(debugger::kCmdExportSources);
  window->CancelFolder();
  std::string folder;
  // After a cancel there is no folder to take, which is how the export learns that it should not
  // run.
  EXPECT_FALSE(window->TakeChosenFolder(folder));
}

}  // namespace
