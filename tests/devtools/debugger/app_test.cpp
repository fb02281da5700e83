/*
 * Runs the debugger app against a fake machine, debug file and window, so stepping, breakpoints,
 * the function stack and export can be checked without a real program. The fixture hands the fakes
 * to CApp through SAppPorts. User actions then enter through OnCommand and execution enters
 * through the trace callback that the app registers on the fake VM. Effects are read back from the
 * calls logged in vm.debug, the headless window and the global DebuggerState(). Open has to run
 * before Trace, which calls straight through the registered callback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "devtools/debugger/app.h"
#include "devtools/debugger/debugger_state.h"
#include "fake_debugger_host.h"
#include "foundation/common/sjis.h"

using namespace debugger;
using namespace debugger_test;

namespace {

std::string Title(const char* rest) { return std::string(common::SJIS("ﾃﾞﾊﾞｯｶﾞ - ZorozerOvi ")) + rest; }

// Sources 0 "main.txt" and 1 "sub/lib.txt"; lines of 0: 0 at [0,10), 1 at [10,20),
// 2 at [20,30); lines of 1: 1 at [30,40), 5 at [40,50). Offsets from 50 have no line.
class DebuggerApp : public ::testing::Test {
protected:
  void SetUp() override
  {
    // DebuggerState() outlives a single test, so paused is cleared both here and in TearDown. A
    // pause left over from one test would make Trace report false in the next.
    DebuggerState().paused = false;
    file.AddSource("main.txt", "int main\n");
    file.AddSource("sub/lib.txt", "lib");
    file.AddSource("empty.txt", "");
    file.lines = {{0, 10, 0, 0}, {10, 20, 0, 1}, {20, 30, 0, 2}, {30, 40, 1, 1}, {40, 50, 1, 5}};
    vm.machine.functionNames = {"main", "Foo@0", "Foo@Bar"};
    host.vm = &vm;
    host.file = &file;
    SAppPorts ports;
    // The lambda reaches host on each call, so a test can still change hasSettings, file or vm
    // after the app has been built.
    ports.mainSystem = [this] { return &host; };
    ports.openInIde = [this](const std::string& name, int line) { ide.push_back(name + ":" + std::to_string(line)); };
    ports.tell = [this](const std::string& text) { told.push_back(text); };
    ports.inform = [this](const std::string& text) { informed.push_back(text); };
    // An empty exportFolder plays the user cancelling the folder choice.
    ports.chooseFolder = [this](std::string& folder) {
      folder = exportFolder;
      return !exportFolder.empty();
    };
    ports.runConditionDialog = [this](CDialogBPConfig& d) { return dialog ? dialog(d) : false; };
    auto window = std::make_unique<CHeadlessAppWindow>();
    // The window moves into the app through the ports; win only borrows it and must not be deleted
    // here.
    win = window.get();
    ports.window = std::move(window);
    app = new CApp(std::move(ports));
  }
  void TearDown() override
  {
    // The app is reference counted. A test that releases it itself must set app to null, or it
    // would be released twice.
    if (app) app->Release();
    DebuggerState().paused = false;
  }
  // A failed ASSERT leaves only this helper, not the calling test.
  void Open()
  {
    ASSERT_TRUE(app->Init());
    ASSERT_TRUE(app->Show());
  }
  // Call depth d: d - 1 frames of main (the machine's bottom entry makes the rest).
  void SetDepth(int depth)
  {
    // Depth 1 leaves the list empty, and depth 3 gives two frames of function 0.
    vm.machine.frames.clear();
    for (int i = 1; i < depth; ++i) vm.machine.frames.push_back(vm.machine.AddFrame(0, {}));
  }
  // The trace at `offset` with call depth `depth`; true when the debugger stopped there.
  bool Trace(int offset, int depth)
  {
    SetDepth(depth);
    vm.debug.ip = offset;
    const size_t before = vm.debug.calls.size();
    const bool wasPaused = DebuggerState().paused;
    vm.trace.callback->OnTrace(offset);
    // Only a change from running to paused counts as a stop, so a trace that arrives while already
    // paused returns false. Such a stop must log exactly one call on the fake debug interface, and
    // no stop must log none.
    const bool stopped = !wasPaused && DebuggerState().paused;
    EXPECT_EQ(vm.debug.calls.size(), before + (stopped ? 1 : 0));
    return stopped;
  }

  CFakeDebugFile file;
  CFakeVM vm;
  CFakeHost host;
  CHeadlessAppWindow* win = nullptr;
  CApp* app = nullptr;
  std::vector<std::string> ide, told, informed;
  std::string exportFolder;
  std::function<bool(CDialogBPConfig&)> dialog;
};

TEST_F(DebuggerApp, InitNeedsTheSettingsAndTheDebugFile)
{
  host.hasSettings = false;
  EXPECT_FALSE(app->Init());
  host.hasSettings = true;
  host.file = nullptr;
  EXPECT_FALSE(app->Init());
  host.file = &file;
  EXPECT_TRUE(app->Init());
  EXPECT_STREQ(app->GetMenuCaption(), common::SJIS("ﾃﾞﾊﾞｯｶﾞ(&D)"));
  // The earlier successful Init does not carry over: once the VM is gone, a new Init and Show both
  // fail and no window appears.
  host.vm = nullptr;
  EXPECT_FALSE(app->Init()) << "the function stack needs the machine's views";
  EXPECT_FALSE(app->Show());
  EXPECT_FALSE(win->Exists());
}

TEST_F(DebuggerApp, TheTraceCallbackIsTakenBackWhenTheDebuggerGoes)
{
  Open();
  EXPECT_EQ(vm.trace.callback, static_cast<korv43vm::IVMTraceCallback*>(app));
  EXPECT_TRUE(win->Exists());
  EXPECT_EQ(DebuggerState().sourceNames, (std::vector<std::string>{"main.txt", "sub/lib.txt", "empty.txt"}));
  EXPECT_TRUE(app->Show());
  EXPECT_EQ(vm.trace.sets, 1) << "a second Show only activates the window";
  app->Close();
  EXPECT_EQ(vm.trace.callback, static_cast<korv43vm::IVMTraceCallback*>(app)) << "closing keeps the callback";
  EXPECT_TRUE(app->Show());
  EXPECT_EQ(vm.trace.callback, static_cast<korv43vm::IVMTraceCallback*>(app));
  app->Release();
  app = nullptr;
  EXPECT_EQ(vm.trace.callback, nullptr);

  SAppPorts ports;
  ports.mainSystem = [this] { return &host; };
  ASSERT_TRUE(CreateApp(std::move(ports)));
  CApp* first = GetApp();
  // With this extra reference the first app stays alive when CreateApp replaces it. The null
  // callback below therefore shows that replacement itself detaches the app, without waiting for
  // its last reference to go.
  first->AddRef();  // another holder keeps it
  ASSERT_TRUE(first->Init() && first->Show());
  EXPECT_EQ(vm.trace.callback, static_cast<korv43vm::IVMTraceCallback*>(first));
  ASSERT_TRUE(CreateApp({}));
  EXPECT_EQ(vm.trace.callback, nullptr) << "a replaced debugger is no longer called";
  first->Release();
  DestroyApp();
  EXPECT_EQ(GetApp(), nullptr);
}

TEST_F(DebuggerApp, APauseSurvivesClosingAndOpeningTheWindow)
{
  Open();
  app->OnCommand(kCmdPause);
  EXPECT_EQ(vm.debug.calls, std::vector<std::string>{"Break"});
  app->Close();
  ASSERT_TRUE(app->Show());
  EXPECT_TRUE(DebuggerState().paused);
  EXPECT_TRUE(win->paused) << "the window opens in the paused state";
  app->OnCommand(kCmdResume);
  // Exactly two calls in the log also prove that closing and reopening the window sent neither a
  // Continue nor a second Break.
  EXPECT_EQ(vm.debug.calls, (std::vector<std::string>{"Break", "Continue"}));
  EXPECT_FALSE(win->paused);
}

// Each case starts from a pause at one offset and depth, then feeds traces of which only the last
// may stop. A plain line step passes offsets without a line, such as 55, and stops on another line
// even in a deeper call. Run to end waits for a smaller depth: from 3, offset 0 at depth 4 runs on
// and 22 at depth 2 stops. Next line ignores deeper calls, and also offset 32 at its own depth
// because that lies in source 1, whereas its NoSystem form does stop there, at 31. A return to a
// shallower depth stops it even on the same line, as with offset 12 going from depth 4 to 3.
TEST_F(DebuggerApp, StepModes)
{
  struct STrace {
    int offset, depth;
    bool stops;
  };
  struct Case {
    const char* label;
    int startOffset, startDepth;
    int command;
    std::vector<STrace> traces;
  } cases[] = {
      {"line step from no source", 60, 2, kCmdLineStep, {{61, 2, false}, {5, 2, true}}},
      {"line step", 0, 2, kCmdLineStep, {{4, 2, false}, {55, 3, false}, {12, 3, true}}},
      {"line step ignoring System", 0, 2, kCmdLineStepNoSystem, {{4, 2, false}, {30, 2, true}}},
      {"run to function end", 12, 3, kCmdRunToEnd, {{13, 3, false}, {0, 4, false}, {14, 3, false}, {22, 2, true}}},
      {"next line leaves a recursive call", 12, 4, kCmdNextLine, {{14, 4, false}, {12, 3, true}}},
      {"next line runs through deeper calls",
       12,
       2,
       kCmdNextLine,
       {{13, 2, false}, {0, 3, false}, {25, 3, false}, {32, 2, false}, {55, 2, false}, {22, 2, true}}},
      {"next line ignoring System", 0, 2, kCmdNextLineNoSystem, {{1, 2, false}, {31, 2, true}}},
  };
  Open();
  for (const Case& c : cases) {
    app->OnCommand(kCmdPause);
    // Depth and offset must be in place before the command, since the step is measured from where
    // the program stands when it is given.
    SetDepth(c.startDepth);
    vm.debug.ip = c.startOffset;
    app->OnCommand(c.command);
    EXPECT_FALSE(DebuggerState().paused) << c.label;
    EXPECT_EQ(vm.debug.calls.back(), "Continue") << c.label;
    for (size_t i = 0; i < c.traces.size(); ++i) {
      EXPECT_EQ(Trace(c.traces[i].offset, c.traces[i].depth), c.traces[i].stops) << c.label << " trace " << i;
    }
    // A stop also ends the step; a mode left set would carry over into the next case.
    EXPECT_EQ(app->StepMode(), 0) << c.label;
  }
}

TEST_F(DebuggerApp, BreakPointsStopInRunModeAndTheStepCommandRefreshesFirst)
{
  Open();
  DebuggerState().cursorSource = 0;
  DebuggerState().cursorLine = 2;
  app->OnCommand(kCmdToggleBreakPoint);
  ASSERT_EQ(app->BreakPoints().Count(), 1);
  EXPECT_EQ(app->BreakPoints().At(0).Address(), 20u);
  EXPECT_FALSE(Trace(19, 2));
  EXPECT_TRUE(Trace(20, 2));
  EXPECT_EQ(win->title, Title("[IP = 0x00000014, File = \"main.txt\"(0), Line = 3]"));
  EXPECT_EQ(DebuggerState().shownSource, 0);
  EXPECT_EQ(DebuggerState().shownLine, 2);

  // The step runs after the command returns: the title still shows the old offset.
  app->OnCommand(kCmdStep);
  EXPECT_EQ(vm.debug.calls.back(), "Step");
  EXPECT_EQ(win->title, Title("[IP = 0x00000014, File = \"main.txt\"(0), Line = 3]"));
  // Stepping onto the breakpoint again stops without a second Break.
  EXPECT_FALSE(Trace(20, 2));
  EXPECT_EQ(vm.debug.calls.back(), "Step");

  // Outside every source: "NULL", and the shown position stays.
  vm.debug.ip = 0x1234;
  app->UpdateTitle(true);
  EXPECT_EQ(win->title, Title("[IP = 0x00001234, File = \"NULL\"(-1), Line = 0]"));
  EXPECT_EQ(DebuggerState().shownLine, 2);

  // A hidden source shows the last shown source without a line.
  DebuggerState().workspaceSource = 1;
  app->OnCommand(kCmdToggleSourceShown);
  EXPECT_EQ(win->sourceRepaints, 1);
  vm.debug.ip = 41;
  app->UpdateTitle(true);
  EXPECT_EQ(win->title, Title("[IP = 0x00000029, File = \"sub/lib.txt\"(1), Line = 6]"));
  EXPECT_EQ(DebuggerState().shownSource, 0);
  EXPECT_EQ(DebuggerState().shownLine, -1);

  app->OnCommand(kCmdResume);
  app->OnCommand(kCmdDeleteAllBreakPoints);
  EXPECT_FALSE(Trace(20, 2));
}

TEST_F(DebuggerApp, BreakPointCommands)
{
  Open();
  DebuggerState().cursorSource = 1;
  DebuggerState().cursorLine = 3;  // no code: the address of line 1
  app->OnCommand(kCmdRunToCursor);
  ASSERT_EQ(app->BreakPoints().Count(), 1);
  EXPECT_EQ(app->BreakPoints().At(0).Address(), 30u);
  app->OnCommand(kCmdRunToCursor);
  EXPECT_EQ(app->BreakPoints().Count(), 1) << "an existing breakpoint stays";

  app->BreakPoints().Select(0);
  dialog = [](CDialogBPConfig& d) {
    d.checked = true;
    d.edit = "1 == 2";
    d.OnCommand(CDialogBPConfig::kOk);
    return true;
  };
  app->OnCommand(kCmdEditCondition);
  EXPECT_EQ(app->BreakPoints().At(0).Mode(), kConditionTrue);
  EXPECT_EQ(app->BreakPoints().At(0).ConditionText(), "1 == 2");
  // The condition is false, so reaching the breakpoint's address does not stop the program.
  EXPECT_FALSE(Trace(30, 2));
  dialog = [](CDialogBPConfig& d) {
    d.OnCommand(CDialogBPConfig::kCancel);
    return false;
  };
  app->OnCommand(kCmdEditCondition);
  EXPECT_EQ(app->BreakPoints().At(0).ConditionText(), "1 == 2") << "cancel changes nothing";

  // Earlier commands may have repainted the list already, so only the increase is checked.
  const int repaints = win->breakPointRepaints;
  app->OnCommand(kCmdToggleEnabled);
  EXPECT_FALSE(app->BreakPoints().At(0).Enabled());
  EXPECT_EQ(win->breakPointRepaints, repaints + 1);
  app->OnCommand(kCmdDeleteBreakPoint);
  EXPECT_EQ(app->BreakPoints().Count(), 0);

  // Naming std::pair in the first entry fixes the element type, which lets the other entries be
  // bare braces.
  for (auto [command, size] : {std::pair{kCmdFontLarge, 20}, {kCmdFontMedium, 16}, {kCmdFontSmall, 12}}) {
    app->OnCommand(command);
    EXPECT_EQ(win->fontSize, size);
  }
  EXPECT_EQ(app->OnCommand(99999), 0);
  app->OnCommand(kCmdClose);
  EXPECT_FALSE(win->Exists());
}

TEST_F(DebuggerApp, TheFunctionStackListsCallersOutermostFirst)
{
  Open();
  // The frames go in as functions 2, 1, 0 and the stack must list them as 0, 1, 2, the reverse
  // order.
  vm.machine.frames = {vm.machine.AddFrame(2, {}), vm.machine.AddFrame(1, {}), vm.machine.AddFrame(0, {})};
  app->UpdateTitle(true);
  EXPECT_EQ(app->Stack().names, (std::vector<std::string>{"main", "Foo@0", "Foo@Bar"}));
  EXPECT_EQ(app->Stack().displayNames, (std::vector<std::string>{"main", "Foo::Foo", "Foo::Bar"}));
  // After the class name, 0 stands for the constructor, 1 for the destructor and 2 for the "!"
  // form; an empty rest stays empty. In the last case the second byte of the Shift-JIS character
  // is 0x40, the code of '@', so the separator has to be searched by whole characters and not by
  // bytes.
  struct Case {
    const char* name;
    const char* display;
  } cases[] = {{"Foo@1", "Foo::~Foo"}, {"Foo@2", "Foo::!Foo"}, {"Foo@", "Foo::"}, {"\x83\x40@0", "\x83\x40::\x83\x40"}};
  for (const Case& c : cases) EXPECT_EQ(FunctionDisplayName(c.name), c.display) << c.name;
}

TEST_F(DebuggerApp, ExportWritesEverySourceAndRefusesNamesOutsideTheFolder)
{
  Open();
  // The export goes to "out" one level below root, so a name that climbs one step would land in
  // root, where the test can see it and clean it up. The process id keeps parallel runs apart.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("dbg_export_" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "out");
  exportFolder = (root / "out").string();
  app->OnCommand(kCmdExportSources);
  EXPECT_EQ(informed.size(), 1u);
  std::ifstream in(root / "out" / "sub" / "lib.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "lib");
  EXPECT_TRUE(std::filesystem::exists(root / "out" / "main.txt"));
  EXPECT_FALSE(std::filesystem::exists(root / "out" / "empty.txt")) << "a source without text is skipped";

  file.names[1] = "win\\style.txt";  // the debug file's own separator
  informed.clear();
  app->OnCommand(kCmdExportSources);
  EXPECT_EQ(informed.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(root / "out" / "win" / "style.txt"));

  // The names cover a direct climb, an absolute path, a climb hidden behind a subfolder, the
  // backslash form and a drive letter. Each must end in exactly one failure message.
  for (const char* bad :
       {"../escape.txt", "/tmp/absolute.txt", "sub/../../escape.txt", "..\\escape.txt", "C:\\x.txt"}) {
    file.names[1] = bad;
    told.clear();
    app->OnCommand(kCmdExportSources);
    EXPECT_EQ(told, std::vector<std::string>{common::SJIS("ソースコードの出力に失敗しました")}) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(root / "escape.txt"));
  exportFolder.clear();  // cancelled
  told.clear();
  app->OnCommand(kCmdExportSources);
  // A cancelled choice is reported through tell as well, once.
  EXPECT_EQ(told.size(), 1u);
  std::filesystem::remove_all(root);
}

TEST_F(DebuggerApp, OpenInIdeHandsOverTheCursorSourceAndLine)
{
  Open();
  // The line goes out as it is, without the title's added 1. Sources -1 and 9 lie outside the
  // three known ones and send nothing.
  struct Case {
    int source, line;
    const char* sent;
  } cases[] = {{1, 7, "sub/lib.txt:7"}, {-1, 3, nullptr}, {9, 0, nullptr}};
  for (const Case& c : cases) {
    ide.clear();
    DebuggerState().cursorSource = c.source;
    DebuggerState().cursorLine = c.line;
    app->OnCommand(kCmdOpenInIde);
    EXPECT_EQ(ide, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{}) << c.source;
  }
}

}  // namespace
