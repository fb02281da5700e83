/*
 * Drives the debug plugin host through loading, message dispatch, menu commands, interface lookup
 * and release, using fake built-in tools and a real shared library. The built-in tools record into
 * g_events, while the library records into its own state, which the fixture reaches through an
 * exported function. Both records can outlast a host, so tests clear them before the step they
 * measure. The fixture opens the library before the host does, and its handle keeps that state
 * readable after the host unloads its own.
 */
#include "devtools/host/debug_plugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "tests/devtools/host/library/test_support_library.h"

namespace {

using korv40::CDebugPlugin;
using korv40::IHelvoDebugPlugin;

// One list for all fake tools, in call order, so it also shows the order between tools.
std::vector<std::string> g_events;

// A built-in tool; a bridge also records the messages it is handed.
class CFakeTool final : public IHelvoDebugPlugin, public korv40::IBridgeMessages {
public:
  CFakeTool(std::string name, bool initResult) : m_name(std::move(name)), m_init(initResult) {}
  int AddRef() override { return ++m_refs; }
  int Release() override
  {
    // Recorded first, because the delete below destroys m_name.
    g_events.push_back("Release " + m_name);
    const int refs = --m_refs;
    if (refs == 0) delete this;
    return refs;
  }
  // Init records nothing. The menu command test relies on this: it compares g_events after loading
  // without clearing it.
  bool Init() override { return m_init; }
  bool Show() override
  {
    g_events.push_back("Show " + m_name);
    return true;
  }
  bool Close() override
  {
    g_events.push_back("Close " + m_name);
    return true;
  }
  const char* GetMenuCaption() override { return m_name.c_str(); }
  // Only Data1 is compared, so test GUIDs have to differ in that field.
  void* GetInterface(const GUID* guid) override { return guid->Data1 == m_answers ? this : nullptr; }
  void Pump() override { g_events.push_back("Pump " + m_name); }
  void OnWindowMessage(uint32_t message, int64_t lParam) override
  {
    g_events.push_back(m_name + " " + std::to_string(message) + " " + std::to_string(lParam));
  }
  uint32_t m_answers = 0;

private:
  // Private, so a tool can only end through Release.
  ~CFakeTool() = default;
  // The first reference belongs to whoever receives the new tool, so a single Release destroys it.
  int m_refs = 1;
  std::string m_name;
  bool m_init;
};

// The macro must hold an absolute path, since the host does not load from a relative game folder.
std::string Game(const char* form) { return std::string(BRENVIK_TEST_GAMES) + "/" + form; }

// Keeps the test library loaded (and its state alive) for the test's length.
class DebugPluginTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_events.clear();
    // dlopen gives the same loaded object for the same file, so the host's later open shares this
    // state instead of getting a fresh copy.
    m_handle = dlopen((Game("full") + "/Zd/VaRudava.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_handle, nullptr) << dlerror();
    auto state = reinterpret_cast<STestSupportState* (*)()>(dlsym(m_handle, "TestSupportState"));
    ASSERT_NE(state, nullptr);
    m_state = state();
    *m_state = STestSupportState{};
  }
  void TearDown() override
  {
    // The handle is null when the open failed or when a test has already closed it.
    if (m_handle) dlclose(m_handle);
  }

  // With everyBuiltIn false, ZdVariable gets no maker; the other four stay.
  CDebugPlugin::SPorts Ports(const char* form, bool everyBuiltIn = true)
  {
    CDebugPlugin::SPorts ports;
    ports.gameFolder = Game(form);
    ports.tell = [this](const std::string& text) { m_told.push_back(text); };
    // Every query name gets the same non-null function, so the library refuses a registration only
    // when refuseAt asks for it. The function's address is all that counts here.
    ports.findQuery = [](const char*) { return reinterpret_cast<korv40::DebugQueryFunction>(&Query); };
    for (const char* name : {"ZdAnalysis", "ZdVariable", "ZdNewParts", "ZdNewLogViewer", "ZdNewSound"}) {
      if (!everyBuiltIn && std::string(name) == "ZdVariable") continue;
      // The maker runs later, inside LoadPlugins, so it owns a copy of the name and reads
      // m_failingBuiltIn at that time.
      ports.builtIns[name] = [this, name = std::string(name)](uintptr_t window) {
        // 77 is the window value the tests pass to LoadPlugins; it must arrive unchanged.
        EXPECT_EQ(window, 77u);
        auto* tool = new CFakeTool(name, name != m_failingBuiltIn);
        // Two tools answer one GUID each, so the interface test can tell which one was found.
        tool->m_answers = name == "ZdNewSound" ? 5 : (name == "ZdNewParts" ? 9 : 0);
        // The same object serves as tool and as message receiver but carries one reference, so it
        // must be released once.
        return CDebugPlugin::SBuiltIn{tool, tool};
      };
    }
    return ports;
  }
  static int Query() { return 0; }

  void* m_handle = nullptr;
  STestSupportState* m_state = nullptr;
  // Texts in the order they were told, compared as Shift-JIS bytes.
  std::vector<std::string> m_told;
  // Empty means that no built-in tool fails its Init.
  std::string m_failingBuiltIn;
};

TEST_F(DebugPluginTest, FullLoadGivesEightToolsAndEveryQueryInTableOrder)
{
  CDebugPlugin host(Ports("full"));
  EXPECT_TRUE(host.LoadPlugins(77));
  EXPECT_TRUE(m_told.empty());
  // The five built-in tools fill the first rows. The three from the library follow, recognisable
  // by the "caption " their test class puts in front.
  const std::vector<std::string> captions = {"ZdAnalysis", "ZdVariable",          "ZdNewParts",      "ZdNewLogViewer",
                                             "ZdNewSound", "caption ZdLogViewer", "caption ZdParts", "caption ZdSound"};
  EXPECT_EQ(host.GetPluginCaptions(), captions);
  EXPECT_EQ(m_state->calls.front(), "Create " + Game("full") + "/Zd/ZdLogViewer.so");
  // A few positions stand in for the whole table: a name inserted, lost or moved shifts at least
  // the count or one of them, unless it stays between two checked places.
  ASSERT_EQ(m_state->registered.size(), 93u);
  EXPECT_EQ(m_state->registered.front(), "System_GetViewWidth");
  EXPECT_EQ(m_state->registered[3], "Parts_UpdatePartsNumberList");
  EXPECT_EQ(m_state->registered[81], "Parts_GetPartsConstructionProcess");
  EXPECT_EQ(m_state->registered.back(), "Sound_GetParentGroup");
  // Rows 0 to 7 are in use; an index outside them gives an empty caption.
  EXPECT_EQ(host.GetPluginCaption(-1), "");
  EXPECT_EQ(host.GetPluginCaption(8), "");
  EXPECT_EQ(host.GetPluginCaption(10), "");
}

// A built-in tool the program does not make keeps an empty row; the rest load.
TEST_F(DebugPluginTest, ABuiltInWithoutAMakerKeepsAnEmptyRow)
{
  CDebugPlugin host(Ports("full", false));
  EXPECT_TRUE(host.LoadPlugins(77));
  EXPECT_TRUE(m_told.empty());
  const std::vector<std::string> captions = host.GetPluginCaptions();
  ASSERT_EQ(captions.size(), 8u);
  // The empty row keeps its place, so ZdSound stays at index 7 and the row numbers of later tools
  // do not move.
  EXPECT_EQ(captions[1], "");
  EXPECT_EQ(captions[7], "caption ZdSound");
  EXPECT_EQ(m_state->registered.size(), 93u);
}

TEST_F(DebugPluginTest, EachFailureIsToldOnceAndEndsLoading)
{
  // The last two fields are the rows counted and the functions accepted by the time loading
  // stopped.
  struct Case {
    const char* form;
    std::string nullPlugin, failInit, failingBuiltIn;
    int refuseAt;
    bool everyBuiltIn;
    const char* told;  // UTF-8
    size_t captions;
    size_t registered;
  };
  // The counts follow from where loading stops. ZdParts is row 7, after five built-in tools and
  // ZdLogViewer; ZdNewLogViewer is row 4. Registration starts only after all eight rows are made,
  // so the earlier failures leave 0 functions, and refusing the tenth leaves 9.
  const Case cases[] = {
      {"missing", "", "", "", 0, true, "VaRudava.dllの読み込みに失敗しました", 0, 0},
      {"nocreate", "", "", "", 0, true, "VaRudava.dll内にCreatePlugin関数が見つかりませんでした", 0, 0},
      {"full", "ZdParts", "", "", 0, true, "【 ZdParts 】のCreatePlugin関数が失敗しました", 7, 0},
      {"full", "", "ZdSound", "", 0, true, "【 ZdSound 】の初期化に失敗しました", 8, 0},
      {"full", "", "", "ZdNewLogViewer", 0, true, "【 ZdNewLogViewer 】の初期化に失敗しました", 4, 0},
      {"full", "", "", "", 10, true, "VaRudava.dllに対する【Parts_GetSpriteX】関数登録に失敗しました", 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    *m_state = STestSupportState{};
    m_state->nullPlugin = c.nullPlugin;
    m_state->failInit = c.failInit;
    m_state->refuseAt = c.refuseAt;
    m_failingBuiltIn = c.failingBuiltIn;
    m_told.clear();
    {
      // The inner block ends this host before the next case resets the records, so nothing it does
      // on its way out can land in the next case.
      CDebugPlugin host(Ports(c.form, c.everyBuiltIn));
      EXPECT_FALSE(host.LoadPlugins(77));
      EXPECT_EQ(m_told, std::vector<std::string>{common::SJIS(c.told)});
      const std::vector<std::string> captions = host.GetPluginCaptions();
      EXPECT_EQ(captions.size(), c.captions);
      // The failed row stays counted: its caption is empty.
      if (c.nullPlugin == "ZdParts") {
        ASSERT_EQ(captions.size(), 7u);
        EXPECT_EQ(captions[5], "caption ZdLogViewer");
        EXPECT_EQ(captions[6], "");
      }
      EXPECT_EQ(m_state->registered.size(), c.registered);
      if (c.registered) {
        // The ninth and last accepted name, directly before the refused Parts_GetSpriteX.
        EXPECT_EQ(m_state->registered.back(), "Parts_GetSpriteSurface");
      }
    }
  }
}

TEST_F(DebugPluginTest, NoRegisterExportIsToldAndReleaseTellsTheMissingUnregister)
{
  // Closes the fixture's handle and stores null, so TearDown does not close it again. From here on
  // m_state must not be read.
  m_handle = (dlclose(m_handle), nullptr);
  CDebugPlugin host(Ports("noregister"));
  EXPECT_FALSE(host.LoadPlugins(77));
  // The missing export is noticed only after all tools are made, so all eight rows exist.
  EXPECT_EQ(host.GetPluginCaptions().size(), 8u);
  // The failed load leaves the library open, so the release still looks for UnregisterAll and
  // tells of its absence.
  host.ReleasePlugins();
  EXPECT_EQ(m_told,
            (std::vector<std::string>{common::SJIS("VaRudava.dll内にRegisterFunc関数が見つかりませんでした"),
                                      common::SJIS("VaRudava.dll内にUnregisterAll関数が見つかりませんでした")}));
  EXPECT_FALSE(host.IsLibraryLoaded());
}

TEST_F(DebugPluginTest, MessagesReachTheThreeBridgesOnly)
{
  CDebugPlugin host(Ports("full"));
  ASSERT_TRUE(host.LoadPlugins(77));
  g_events.clear();
  struct Case {
    uint32_t message;
    bool forwarded;
  };
  // Tests both edges of the forwarded range: 0x400 and 0x7FFE are passed on, their outer
  // neighbours are not.
  for (const Case c : {Case{0x3FF, false}, Case{0x400, true}, Case{0x7FFE, true}, Case{0x7FFF, false}}) {
    g_events.clear();
    // The 1 does not reach the tools: for 0x400 a bridge records just "1024 42" after its name.
    host.DispatchWindowMessage(77, c.message, 1, 42);
    const std::string m = std::to_string(c.message);
    const std::vector<std::string> expected =
        c.forwarded ? std::vector<std::string>{"ZdNewParts " + m + " 42", "ZdNewLogViewer " + m + " 42",
                                               "ZdNewSound " + m + " 42"}
                    : std::vector<std::string>{};
    EXPECT_EQ(g_events, expected) << c.message;
  }
  g_events.clear();
  // Every built-in tool with a pump gets its turn, the debugger's among them.
  host.PumpBridges();
  EXPECT_EQ(g_events, (std::vector<std::string>{"Pump ZdAnalysis", "Pump ZdVariable", "Pump ZdNewParts",
                                                "Pump ZdNewLogViewer", "Pump ZdNewSound"}));
}

TEST_F(DebugPluginTest, MenuCommandsShowRowsAndTheInterfaceChainAsksInRowOrder)
{
  CDebugPlugin host(Ports("full"));
  ASSERT_TRUE(host.LoadPlugins(77));
  // 40120 and 40127 reach rows 0 and 7. 40128 and 40129 lie past the last row and show nothing, as
  // does -1.
  for (int command : {40120, 40127, 40128, 40129}) host.ShowPlugin(command - korv40::kDebugPluginCommandFirst);
  host.ShowPlugin(-1);
  EXPECT_EQ(g_events, std::vector<std::string>{"Show ZdAnalysis"});
  EXPECT_EQ(m_state->calls.back(), "Show ZdSound");

  GUID nine{9, 0, 0, {}};
  GUID five{5, 0, 0, {}};
  GUID other{1, 0, 0, {}};
  EXPECT_NE(host.GetInterface(&nine), nullptr);
  EXPECT_NE(host.GetInterface(&five), nullptr);
  // Different pointers prove that different tools answered.
  EXPECT_NE(host.GetInterface(&nine), host.GetInterface(&five));
  EXPECT_EQ(host.GetInterface(&other), nullptr);
}

TEST_F(DebugPluginTest, ReleaseClosesThenReleasesEveryRowOnceAndUnloadsTheLibrary)
{
  CDebugPlugin host(Ports("full"));
  ASSERT_TRUE(host.LoadPlugins(77));
  g_events.clear();
  // Drops the Create and Init entries of the load, leaving only what the release does.
  m_state->calls.clear();
  host.ReleasePlugins();
  // Five built-in tools with one Close and one Release each. The host finishes a row before it
  // goes to the next.
  EXPECT_EQ(g_events.size(), 10u);
  EXPECT_EQ(g_events[0], "Close ZdAnalysis");
  EXPECT_EQ(g_events[1], "Release ZdAnalysis");
  EXPECT_EQ(m_state->calls, (std::vector<std::string>{"Close ZdLogViewer", "Release ZdLogViewer", "Close ZdParts",
                                                      "Release ZdParts", "Close ZdSound", "Release ZdSound"}));
  EXPECT_EQ(m_state->unregisterCalls, 1);
  EXPECT_FALSE(host.IsLibraryLoaded());
  g_events.clear();
  // A second release finds no rows and no library, so it must neither call nor tell anything.
  host.ReleasePlugins();
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(m_state->unregisterCalls, 1);
  EXPECT_TRUE(m_told.empty());
  // Loading again after a release (a game reset) starts from free rows.
  EXPECT_TRUE(host.LoadPlugins(77));
  // 8 and not 16: the rows of the first load were given back.
  EXPECT_EQ(host.Count(), 8);
}

TEST_F(DebugPluginTest, ARelativeGameFolderIsNeverHandedToTheLoader)
{
  CDebugPlugin::SPorts ports = Ports("full");
  ports.gameFolder = "games/full";
  CDebugPlugin host(std::move(ports));
  EXPECT_FALSE(host.LoadPlugins(77));
  // The same message as for a missing library, told before any row is counted.
  EXPECT_EQ(m_told, std::vector<std::string>{common::SJIS("VaRudava.dllの読み込みに失敗しました")});
  EXPECT_TRUE(host.GetPluginCaptions().empty());
}

}  // namespace
