#include <gtest/gtest.h>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/ref_forms.h"
#include "foundation/report/report.h"
#include "platform/system/instance_lock.h"
#include "services/registry/interface_registry.h"
#include "shell/components/component_order.h"
#include "shell/components/engine_rows.h"
#include "shell/components/stand_ins.h"
#include "shell/mainsystem/cmdline.h"
#include "shell/mainsystem/machine_factory.h"
#include "shell/mainsystem/main_system.h"
#include "shell/mainsystem/process_values.h"
#include "shell/window/main_window.h"
#include "tests/shell/support/installed_data_files.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/debuginfo/debug_file_writer.h"

namespace {

using korv40::CMainSystem;
using shell_test::NoticeRecorder;
using shell_test::TempFolder;

// A machine that starts the engines from its Init the way the real one does, and asks
// for returns to the title from its Run as often as told.
class FakeMachine : public common::CPlainRefCount<IVM>, public IVMGameMsg {
public:
  ~FakeMachine() override { ++destroyed; }
  bool Init(IMainSystem* main, IInitMainSystem* init) override
  {
    mainSystem = static_cast<CMainSystem*>(main);
    return init->InitEngines();
  }
  bool Run() override
  {
    ++runs;
    // Uses up one request per run, so resetsLeft = 2 gives three runs: two that ask for a return
    // and a last one that does not.
    if (resetsLeft > 0) {
      --resetsLeft;
      mainSystem->RequestReset();
    }
    return true;
  }
  bool RunToNextFrame() override { return true; }
  void* GetInterface(const GUID* guid) override
  {
    // IVMGameMsg is a separate base beside IVM, so the cast must select it before the pointer
    // becomes void*. With giveMessages false the machine has no message view.
    return *guid == IID_IVMGameMsg && giveMessages ? static_cast<IVMGameMsg*>(this) : nullptr;
  }
  int GetNumof() override { return 3; }

  CMainSystem* mainSystem = nullptr;
  bool giveMessages = true;
  static inline int resetsLeft = 0;
  static inline int runs = 0;
  static inline int made = 0;
  static inline int destroyed = 0;
  static inline bool withMessages = true;
};

class MainSystemTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    components::standin::ResetAll();
    FakeMachine::resetsLeft = 0;
    FakeMachine::runs = FakeMachine::made = FakeMachine::destroyed = 0;
    FakeMachine::withMessages = true;
    korv40::SetMachineMaker([](uintptr_t) -> IVM* {
      ++FakeMachine::made;
      auto* m = new FakeMachine();
      m->giveMessages = FakeMachine::withMessages;
      return m;
    });
    // Redirects the per-user data folder into the temporary one, so the tests neither read nor
    // overwrite real settings; it has to be set before Init.
    setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
    korv40::SetStartFolder(folder.System("game"));
    WriteIni("GameName = \"Game\"\nBootName = \"" + BootName() + "\"\n");
  }
  void TearDown() override
  {
    korv40::SetMachineMaker(nullptr);
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove(platform::system::InstanceLock::LockPath(BootName()));
    components::standin::ResetAll();
  }
  void WriteIni(const std::string& text) { folder.Write("game/BrenvikStart.ini", common::ToSjis(text)); }
  // Drops the first 14 characters of the temporary folder's name and keeps the rest, so the
  // instance lock differs between folders and tests running side by side do not refuse each other.
  // A name shorter than 14 characters would make substr throw.
  std::string BootName() const { return "BrenvikTest" + folder.Path().filename().string().substr(14); }
  std::filesystem::path Settings() const { return folder.Path() / "data/ZureruvUrer/Game/SaveData"; }

  TempFolder folder;
};

TEST_F(MainSystemTest, StartsRunsAndShutsDown)
{
  std::filesystem::create_directories(Settings());
  std::ofstream(Settings() / "WindowSetting.sav") << "x";
  NoticeRecorder notices;
  {
    CMainSystem main;
    ASSERT_TRUE(main.Init(0, ""));
    EXPECT_TRUE(notices.Texts().empty());
    EXPECT_EQ(usernotice::GetCaption(), "Game");
    // Start-up keeps the window settings file: it is the last good copy until a change or
    // the close writes a new one.
    std::ifstream kept(Settings() / "WindowSetting.sav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "x");
    EXPECT_EQ(korv40::mainsystem::GetMainSystem(), &main);
    EXPECT_NE(main.GetInterface(&guids::IVM), nullptr);
    EXPECT_EQ(main.Run(), 0);
    EXPECT_EQ(main.GetInterface(&guids::IVM), nullptr);
    EXPECT_EQ(korv40::mainsystem::GetMainSystem(), nullptr) << "components are gone after the run";
  }
  EXPECT_EQ(FakeMachine::runs, 1);
  EXPECT_EQ(FakeMachine::destroyed, 1);
}

TEST_F(MainSystemTest, ReturnsToTheTitleWithNewComponentsAndMachine)
{
  FakeMachine::resetsLeft = 2;
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  void* ini = main.GetInterface(&guids::IKorv40Ini);
  void* path = main.GetInterface(&guids::IKorv4xPath);
  std::vector<std::string> events;
  // Installed after Init, so the first component set goes unrecorded: three machines are made but
  // just two registry creations are seen below.
  components::SetOrderRecorder([&](const std::string& e) { events.push_back(e); });
  EXPECT_EQ(main.Run(), 0);
  // The recorder refers to events, which is destroyed before main; removing it keeps a late
  // clean-up from writing to a dead vector.
  components::SetOrderRecorder(nullptr);
  EXPECT_EQ(FakeMachine::runs, 3);
  EXPECT_EQ(FakeMachine::made, 3);
  EXPECT_EQ(FakeMachine::destroyed, 3);
  EXPECT_EQ(std::count(events.begin(), events.end(), "create interface registry"), 2);
  // These two objects belong to the main system and not to the component set, so pointers to them
  // stay valid across a return to the title.
  EXPECT_EQ(main.GetInterface(&guids::IKorv40Ini), ini);
  EXPECT_EQ(main.GetInterface(&guids::IKorv4xPath), path);
  EXPECT_FALSE(main.IsResetRequested());
}

// Counts its releases; registered as a finaliser.
class Finaliser : public common::CKeptRefCount<IInterface> {};

TEST_F(MainSystemTest, FinalisersAreReleasedWhenTheRunEnds)
{
  Finaliser finaliser;
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  static_cast<ISetCallback*>(main.GetInterface(&guids::ISetCallback))->Add(&finaliser);
  // Add takes no reference of its own: the callback list takes over the initial one, and the end
  // of the run brings the count to 0.
  EXPECT_EQ(finaliser.RefCount(), 1);
  main.Run();
  EXPECT_EQ(finaliser.RefCount(), 0);
  EXPECT_EQ(main.Callbacks().Count(), 0u);
}

TEST_F(MainSystemTest, TheDebugInformationFileSwitchesDebugMode)
{
  {
    CMainSystem main;
    ASSERT_TRUE(main.Init(0, ""));
    EXPECT_FALSE(main.IsDebugMode());
    main.Shutdown();
  }
  WriteIni("GameName = \"Game\"\nBootName = \"" + BootName() + "\"\nCodeName = \"prog.v2.wex\"\n");
  testsupport::debuginfo::DebugInfo info;
  info.functions.emplace_back().name = "main";
  const auto bytes = testsupport::debuginfo::WriteDebugFile(info);
  // The code name loses only its last extension: prog.v2.wex leads to prog.v2.DebugA, not to
  // prog.DebugA.
  folder.Write("game/prog.v2.DebugA", std::string(bytes.begin(), bytes.end()));
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  EXPECT_TRUE(main.IsDebugMode());
  // The machine reads the loaded records through the debug-file face.
  auto* face = static_cast<korv43vm::IDebugFile*>(main.GetInterface(&guids::IDebugFile));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetFunctionCount(), 1);
  main.Shutdown();
}

// What the main system asked of the debug plug-in host.
struct DebugHostCalls {
  static inline std::vector<std::string> calls;
  static inline int answer = 0;
};

TEST_F(MainSystemTest, DebugModeLoadsTheToolsAtEveryStartAndBuildsTheirMenuOnce)
{
  components::DebugPluginHooks hooks;
  hooks.load = [](uintptr_t window) {
    DebugHostCalls::calls.push_back(window ? "load" : "load without window");
    // The false answer does not stop start-up: Init still succeeds.
    return false;
  };
  hooks.release = [] { DebugHostCalls::calls.push_back("release"); };
  hooks.captions = [] {
    DebugHostCalls::calls.push_back("captions");
    return std::vector<std::string>{"A", ""};
  };
  hooks.ask = [](const GUID& guid) -> void* { return guid.Data1 == 0x1234 ? &DebugHostCalls::answer : nullptr; };
  components::InstallDebugPluginHost(hooks);
  DebugHostCalls::calls.clear();
  {
    CMainSystem main;
    ASSERT_TRUE(main.Init(0, ""));
    main.Run();
  }
  // Outside debug mode nothing is loaded; the release at the end of a run finds nothing.
  EXPECT_EQ(DebugHostCalls::calls, std::vector<std::string>{"release"});
  DebugHostCalls::calls.clear();

  testsupport::debuginfo::DebugInfo info;
  info.functions.emplace_back().name = "main";
  const auto bytes = testsupport::debuginfo::WriteDebugFile(info);
  // The ini gives no CodeName here, and the file is then looked for as code.DebugA.
  folder.Write("game/code.DebugA", std::string(bytes.begin(), bytes.end()));
  FakeMachine::resetsLeft = 1;
  {
    CMainSystem main;
    ASSERT_TRUE(main.Init(0, ""));
    ASSERT_TRUE(main.IsDebugMode());
    auto& window = dynamic_cast<korv40::CMainWindow&>(main.Window());
    ASSERT_EQ(window.MainMenu()->items.size(), 4u) << "the debug menu is the fourth item of the popup";
    EXPECT_EQ(window.MainMenu()->items[3].subMenu->items.size(), 2u);
    // A GUID that the main system does not know itself goes on to the host, whose ask hook looks
    // at this first field alone.
    GUID toolFace{0x1234, 0, 0, {}};
    EXPECT_EQ(main.GetInterface(&toolFace), &DebugHostCalls::answer);
    main.Run();
  }
  // Init gives load and captions; the first run ends with release; the return to the title loads
  // again without asking for captions, as the menu exists already; the last run ends with release.
  EXPECT_EQ(DebugHostCalls::calls,
            (std::vector<std::string>{"load", "captions", "release", "load", "release"}));
  // The host is shared by the whole process and TearDown does not remove it, so it would stay for
  // the next test.
  components::InstallDebugPluginHost({});
}

TEST_F(MainSystemTest, ADamagedDebugInformationFileStopsStartUpSilently)
{
  WriteIni("GameName = \"Game\"\nBootName = \"" + BootName() + "\"\n");
  const auto good = testsupport::debuginfo::WriteDebugFile(testsupport::debuginfo::SampleInfo());
  // Three kinds of damage: an empty file, one that ends after four bytes, and a complete one
  // without its last four bytes.
  for (const std::string& bytes : {std::string(), std::string("WDBG"), std::string(good.begin(), good.end() - 4)}) {
    folder.Write("game/code.DebugA", bytes);
    NoticeRecorder notices;
    CMainSystem main;
    EXPECT_FALSE(main.Init(0, ""));
    EXPECT_FALSE(main.IsDebugMode());
    EXPECT_TRUE(notices.Texts().empty());
  }
}

TEST_F(MainSystemTest, ASecondInstanceIsRefused)
{
  CMainSystem first;
  ASSERT_TRUE(first.Init(0, ""));
  NoticeRecorder notices;
  CMainSystem second;
  EXPECT_FALSE(second.Init(0, ""));
  second.Shutdown();
  ASSERT_EQ(notices.Texts().size(), 1u);
  EXPECT_EQ(notices.Texts()[0], "『Game』は、\n既に起動しています");
  EXPECT_EQ(notices.Captions()[0], "Game");
  // Both main systems live in one process and share its one component set, so after the second
  // one's attempt and shutdown none is registered, although first has not shut down yet.
  EXPECT_EQ(korv40::mainsystem::GetMainSystem(), nullptr);
  first.Shutdown();
}

TEST_F(MainSystemTest, EngineStartFailuresShowTheirMessages)
{
  struct Case {
    const char* step;  // stand-in whose start fails; "" = the machine has no message view
    const char* message;
  };
  const Case cases[] = {
      {"sound engine", "サウンドエンジンの初期化に失敗しました。"},
      {"CG manager", "ＣＧマネージャの初期化に失敗しました。"},
      {"text-surface manager", "テキストサーフェイスの初期化に失敗しました。"},
      {"sprite engine", "スプライトエンジンの初期化に失敗しました。"},
      {"", nullptr},
      {"parts engine", "PartsEngineの初期化に失敗しました。"},
      {"adventure engine", "ADVEngineの初期化に失敗しました。"},
  };
  for (const Case& c : cases) {
    // Clears the failure set by the case before; otherwise an earlier engine could keep failing
    // and show its own message.
    components::standin::ResetAll();
    FakeMachine::withMessages = *c.step != '\0';
    if (*c.step) components::standin::SetInitResult(c.step, false);
    NoticeRecorder notices;
    CMainSystem main;
    EXPECT_FALSE(main.Init(0, "")) << c.step;
    main.Shutdown();
    std::vector<std::string> expected;
    if (c.message) expected.push_back(c.message);
    EXPECT_EQ(notices.Texts(), expected) << c.step;
    EXPECT_EQ(korv40::mainsystem::GetMainSystem(), nullptr);
  }
}

TEST_F(MainSystemTest, AFailingComponentShowsTheComponentMessage)
{
  components::standin::SetCreateResult("parts engine", false);
  NoticeRecorder notices;
  CMainSystem main;
  EXPECT_FALSE(main.Init(0, ""));
  main.Shutdown();
  EXPECT_EQ(notices.Texts(), std::vector<std::string>{"コンポーネントの初期化に失敗しました"});
  // The components come before the machine, so their failure ends the start before the maker is
  // called.
  EXPECT_EQ(FakeMachine::made, 0);
}

TEST_F(MainSystemTest, WithoutItsMachineStartUpShowsTheMachineFailure)
{
  korv40::SetMachineMaker(nullptr);
  NoticeRecorder notices;
  CMainSystem main;
  EXPECT_FALSE(main.Init(0, ""));
  main.Shutdown();
  EXPECT_EQ(notices.Texts(), std::vector<std::string>{"VMの初期化に失敗しました"});
}

TEST_F(MainSystemTest, InterfaceTable)
{
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, "-H=1a2B"));
  auto* ini = static_cast<IKorv40Ini2*>(main.GetInterface(&guids::IKorv40Ini2));
  ASSERT_NE(ini, nullptr);
  EXPECT_STREQ(ini->GetGameName(), "Game");
  EXPECT_STREQ(ini->GetSaveFolder(), "SaveData");
  // Both GUIDs lead to the same object. Each void* is cast first to the type its GUID stands for
  // and only then compared.
  EXPECT_EQ(static_cast<IKorv40Ini*>(main.GetInterface(&guids::IKorv40Ini)), static_cast<IKorv40Ini*>(ini));
  auto* path = static_cast<IKorv4xPath*>(main.GetInterface(&guids::IKorv4xPath));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetGameFolder(), folder.System("game") + "\\");
  auto* ide = static_cast<IIDEWnd*>(main.GetInterface(&guids::IIDEWnd));
  ASSERT_NE(ide, nullptr);
  // The value is read as hexadecimal with letters in either case: 1a2B gives 0x1a2b, which is
  // 6699.
  EXPECT_EQ(ide->Get(), 0x1a2bu);
  auto* version = static_cast<IGameVersion*>(main.GetInterface(&guids::IGameVersion));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->Get(), 100);
  EXPECT_NE(main.GetInterface(&guids::IVM), nullptr);
  EXPECT_NE(main.GetInterface(&guids::ISystemVariable), nullptr);
  EXPECT_NE(main.GetInterface(&guids::ISetCallback), nullptr);
  // Compressors are the supplier's alone; unknown GUIDs go to the (absent) plug-ins.
  for (const GUID& g : guids::kCompressorGuids) EXPECT_EQ(main.GetInterface(&g), nullptr);
  GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(main.GetInterface(&unknown), nullptr);
  EXPECT_EQ(main.GetInterface(nullptr), nullptr);
  main.Shutdown();
}

TEST_F(MainSystemTest, VersionStringComesFromVersionTxtOrTheGameVersion)
{
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  EXPECT_EQ(main.GetVersionString(), "1.00");
  static_cast<IGameVersion*>(main.GetInterface(&guids::IGameVersion))->Set(1234);
  // The number counts hundredths: 100 reads 1.00 and 1234 reads 12.34.
  EXPECT_EQ(main.GetVersionString(), "12.34");
  folder.Write("game/Version.txt", "2.5b");
  // The file was written after Init and still counts, so it is read when the string is asked for.
  EXPECT_EQ(main.GetVersionString(), "2.5b");
  folder.Write("game/Version.txt", std::string(256, 'v'));
  // A text of 256 characters is refused as a whole, not cut, and the number is used instead.
  EXPECT_EQ(main.GetVersionString(), "12.34");
  main.Shutdown();
}

TEST_F(MainSystemTest, CommandLineOptions)
{
  struct Case {
    const char* line;
    const char* developmentFolder;
    uintptr_t ide;
    size_t messages;
  };
  // Both - and / open an option. H is hexadecimal, so ff gives 255; zz leaves 0 and shows one
  // notice, yet the D on the same line still counts. None of these lines makes Init fail.
  const Case cases[] = {
      {"-D=dev /H=ff", "dev", 0xff, 0}, {"-D=\"a b\" -H=zz", "a b", 0, 1},
      {"-D=dev -H", "", 0, 0},      // option letter without '=': the whole line is ignored
      {"-D=dev \"open", "", 0, 0},  // unterminated quote
      {"-P=abc -D=x", "x", 0, 0},   // a P that is not a number is ignored
      {"-d=lower", "", 0, 0},       // options are case-sensitive
  };
  for (const Case& c : cases) {
    components::standin::ResetAll();
    NoticeRecorder notices;
    CMainSystem main;
    ASSERT_TRUE(main.Init(0, c.line)) << c.line;
    EXPECT_EQ(main.DevelopmentFolder(), c.developmentFolder) << c.line;
    EXPECT_EQ(main.IDEWindow(), c.ide) << c.line;
    EXPECT_EQ(notices.Texts().size(), c.messages) << c.line;
    main.Shutdown();
  }
}

TEST(CmdLineCutter, Pairs)
{
  korv40::CCmdLineCutter cutter;
  ASSERT_TRUE(cutter.Cut("  word \"quoted text\" -A=1 /B=\"x y\" -C="));
  using P = korv40::CCmdLineCutter::Pair;
  // Bare words get an empty name, quotes are taken off, and an option may have an empty value as
  // long as its = is there.
  EXPECT_EQ(cutter.Pairs(), (std::vector<P>{{"", "word"}, {"", "quoted text"}, {"A", "1"}, {"B", "x y"}, {"C", ""}}));
  // A code page 932 character whose trail byte is a quote stays whole.
  ASSERT_TRUE(cutter.Cut(std::string("\"\x81\x22\"")));
  EXPECT_EQ(cutter.Pairs()[0].second, std::string("\x81\x22"));
  // An option letter must be followed at once by =, and an opened quote must be closed; otherwise
  // the whole cut fails.
  EXPECT_FALSE(cutter.Cut("-A"));
  EXPECT_FALSE(cutter.Cut("-AB"));
  EXPECT_FALSE(cutter.Cut("-A=\"x"));
}

}  // namespace
