// The main definition readers and the archive factory inside the main system: where the
// component order creates and removes them, what start-up loads, and how the interface
// table hands them out.
#include <gtest/gtest.h>

#include <functional>

#include "contracts/definitions/exreader.h"
#include "contracts/mainsystem/guids.h"
#include "datafiles/data_files_service.h"
#include "datafiles/mainex/main_ex_file.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/ref_forms.h"
#include "foundation/common/string_wrapper.h"
#include "platform/system/instance_lock.h"
#include "services/registry/interface_registry.h"
#include "shell/components/component_order.h"
#include "shell/components/data_file_rows.h"
#include "shell/components/stand_ins.h"
#include "shell/mainsystem/machine_factory.h"
#include "shell/mainsystem/main_system.h"
#include "shell/mainsystem/process_values.h"
#include "tests/shell/support/installed_data_files.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "testsupport/definitions/definition_writer.h"

namespace {

using korv40::CMainSystem;
using shell_test::NoticeRecorder;
using shell_test::TempFolder;
namespace defs = testsupport::definitions;

const char* const kDefinitionFailure =
    "外部定義ファイルの解析に失敗しました。\n詳細はIDEに出力します。\nIDEから起動してください。";
// Only the start of the reader's message is fixed. The log that follows varies, so tests compare
// this as a prefix.
const char* const kReaderFailurePrefix = "外部定義の解析に失敗しました。\n===== ログ =====\n";

// Answers null for every interface, so the component rows under test have to be created without
// getting anything from the main system.
class FakeMainSystem : public IMainSystem {
public:
  void* GetInterface(const GUID*) override { return nullptr; }
};

// Creates the components twice without a removal between, then removes them, and reads the order
// from what exists at each event. The expected strings show that a create event is recorded before
// its step runs and a destroy event after it: "create definition readers" has no list yet, and
// "destroy definition readers" has none any more.
TEST(DataFileComponents, CreatedInTheirPlacesAndRemovedInReverse)
{
  components::standin::ResetAll();
  FakeMainSystem main;
  IOPKFactory* firstFactory = nullptr;
  // What exists when each event is recorded.
  std::vector<std::string> seen;
  // The recorder holds references to locals of this test, so it is taken out again at the end.
  components::SetOrderRecorder([&](const std::string& e) {
    IOPKFactory* factory = static_cast<IOPKFactory*>(components::ArchiveFactory());
    seen.push_back(e + (MainEXFile_GetMainList() ? " +list" : "") +
                   (!factory                  ? ""
                    : factory == firstFactory ? " +old factory"
                                              : " +new factory"));
  });
  ASSERT_TRUE(components::CreateComponents(components::ComponentContext{0, &main, nullptr}));
  firstFactory = static_cast<IOPKFactory*>(components::ArchiveFactory());
  ASSERT_NE(firstFactory, nullptr);
  // The extra reference keeps the first factory alive after its replacement. Its address then
  // can't be reused by the second one, which the comparison by pointer in the recorder depends on.
  firstFactory->AddRef();
  // Drops the events of the first creation, so that the lookups below find only those of the
  // second.
  seen.clear();
  ASSERT_TRUE(components::CreateComponents(components::ComponentContext{0, &main, nullptr}));
  auto at = [&](const std::string& event) {
    for (const std::string& s : seen) {
      // Accepts the bare event or the event followed by a space and its state marks, so a longer
      // event name that merely begins with the same letters doesn't match. The first match wins.
      if (s.rfind(event + " ", 0) == 0 || s == event) return s;
    }
    return std::string("missing: ") + event;
  };
  // The old set goes first, its list with it; the factory stays until the new one
  // replaces it at its own step.
  EXPECT_EQ(at("destroy definition readers"), "destroy definition readers +old factory");
  EXPECT_EQ(at("create definition readers"), "create definition readers +old factory");
  EXPECT_EQ(at("create surface factory"), "create surface factory +list +old factory");
  // The old factory is still there when this step starts; the next event, "create image decoder",
  // is the first to see the new one.
  EXPECT_EQ(at("create archive factory"), "create archive factory +list +old factory");
  EXPECT_EQ(at("create image decoder"), "create image decoder +list +new factory");
  EXPECT_EQ(firstFactory->Release(), 0) << "the holder of the old factory had the last reference";

  seen.clear();
  components::DestroyComponents();
  EXPECT_EQ(at("destroy surface factory"), "destroy surface factory +list +new factory");
  EXPECT_EQ(at("destroy definition readers"), "destroy definition readers +new factory");
  // The archive factory is still present at the last event of the removal, unlike the definition
  // list, which has gone by then.
  EXPECT_EQ(seen.back(), "destroy interface registry +new factory");
  EXPECT_EQ(MainEXFile_GetMainList(), nullptr);
  components::SetOrderRecorder(nullptr);
}

TEST(DataFileComponents, TheDefinitionWritersRowReleasesTheOpenSet)
{
  components::standin::ResetAll();
  FakeMainSystem main;
  std::vector<std::string> seen;
  components::SetOrderRecorder([&](const std::string& e) {
    if (e.find("definition writer") != std::string::npos) seen.push_back(e);
  });
  ASSERT_TRUE(components::CreateComponents(components::ComponentContext{0, &main, nullptr}));
  // Opens a writer set by hand, because creating the components doesn't open one; the second half
  // of the test shows this.
  datafiles::DataFiles().Writers().Create();
  components::DestroyComponents();
  EXPECT_EQ(datafiles::DataFiles().Writers().Get(), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"create definition writer", "destroy definition writer"}));
  // Without an open set the row has nothing to release.
  seen.clear();
  ASSERT_TRUE(components::CreateComponents(components::ComponentContext{0, &main, nullptr}));
  components::DestroyComponents();
  // The destroy event is recorded only when the row really released a set, so this round has the
  // create event alone.
  EXPECT_EQ(seen, (std::vector<std::string>{"create definition writer"}));
  components::SetOrderRecorder(nullptr);
}

// A machine that starts the engines from its Init as the real one does; tests hook in
// after the engines started and when the program runs.
class WiringMachine : public common::CPlainRefCount<IVM>, public IVMGameMsg {
public:
  bool Init(IMainSystem* main, IInitMainSystem* init) override
  {
    // The cast holds because the fixture's machine maker is installed only for tests that start a
    // CMainSystem.
    m_main = static_cast<CMainSystem*>(main);
    // When the engines fail to start, Init gives up before the hook, so afterEngines running
    // proves that they started.
    if (!init->InitEngines()) return false;
    if (afterEngines) afterEngines(*m_main);
    return true;
  }
  bool Run() override
  {
    if (onRun) onRun(*m_main);
    return true;
  }
  bool RunToNextFrame() override { return true; }
  void* GetInterface(const GUID* guid) override
  {
    // The cast picks the IVMGameMsg base before the pointer becomes void*. With two bases, passing
    // plain this could hand the caller the address of the wrong one.
    return *guid == IID_IVMGameMsg ? static_cast<IVMGameMsg*>(this) : nullptr;
  }
  int GetNumof() override { return 1; }

  // The hooks are static because the main system makes the machine itself through the maker,
  // leaving the test no object to set them on. They outlive a test, so the fixture clears them
  // before and after each one.
  static inline std::function<void(CMainSystem&)> afterEngines;
  static inline std::function<void(CMainSystem&)> onRun;

private:
  CMainSystem* m_main = nullptr;
};

// Gives each test its own game folder, data folder and boot name, and installs WiringMachine as
// the machine. A test writes its files first and then calls Init on a CMainSystem, which reads
// them; files written later count only after a reset.
class DataFilesAtStartUp : public ::testing::Test {
protected:
  void SetUp() override
  {
    components::standin::ResetAll();
    WiringMachine::afterEngines = nullptr;
    WiringMachine::onRun = nullptr;
    korv40::SetMachineMaker([](uintptr_t) -> IVM* { return new WiringMachine(); });
    // Points the user data folder into the temporary folder, so start-up doesn't touch the real
    // one of whoever runs the tests.
    setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
    korv40::SetStartFolder(folder.System("game"));
    // Writes the smallest start-up file; a test that needs more settings calls WriteIni again,
    // which replaces the whole file.
    WriteIni("");
  }
  void TearDown() override
  {
    WiringMachine::afterEngines = nullptr;
    WiringMachine::onRun = nullptr;
    korv40::SetMachineMaker(nullptr);
    unsetenv("XDG_DATA_HOME");
    // The lock file lies outside the game folder's own contents and is named after this test's
    // boot name, so it is removed separately.
    std::filesystem::remove(platform::system::InstanceLock::LockPath(BootName()));
    components::standin::ResetAll();
  }
  void WriteIni(const std::string& extra)
  {
    // The file is written in code page 932, like the other text the program reads.
    folder.Write("game/BrenvikStart.ini",
                 common::ToSjis("GameName = \"Game\"\nBootName = \"" + BootName() + "\"\n" + extra));
  }
  // Drops the first 14 characters of the temporary folder's name and appends the rest, so the
  // instance lock differs between folders and tests running side by side don't block each other. A
  // folder name shorter than 14 characters would make substr throw.
  std::string BootName() const { return "BrenvikWiring" + folder.Path().filename().string().substr(14); }
  void WriteDefinitions(const std::string& name, const std::vector<defs::Record>& records,
                        const defs::FileOptions& options = {})
  {
    const auto bytes = defs::BuildDefinitionFile(records, options);
    folder.Write("game/" + name, std::string(bytes.begin(), bytes.end()));
  }
  // An empty but well-formed file: enough to switch debug mode on.
  void WriteDebugFile()
  {
    const auto bytes = testsupport::debuginfo::WriteDebugFile({});
    folder.Write("game/code.DebugA", std::string(bytes.begin(), bytes.end()));
  }

  TempFolder folder;
};

// The reader list as a component receives it: with its own reference.
struct HeldList {
  // GetInterface adds a reference for the caller, which the destructor gives back. The list is
  // null when the components are gone, so a test checks it before asking for values.
  explicit HeldList(CMainSystem& main) : list(static_cast<IEXReaderList*>(main.GetInterface(&guids::IEXReaderList))) {}
  ~HeldList()
  {
    if (list) list->Release();
  }
  int Int(const char* name, int defaultValue) { return list->GetInt(name, defaultValue); }
  std::string Str(const char* name)
  {
    // The list writes its text into the wrapper; the returned string is a copy that doesn't depend
    // on it.
    common::CStringWrapper out;
    list->GetString(&out, name, "");
    return out.Str();
  }
  IEXReaderList* list;
};

TEST_F(DataFilesAtStartUp, TheMainDefinitionFileNamedByTheCodeNameAnswersThroughTheReaderList)
{
  // Only the last extension of the code name is exchanged: "prog.v2.wex" leads to "prog.v2.ex",
  // and the inner ".v2" stays.
  WriteIni("CodeName = \"prog.v2.wex\"\n");
  WriteDefinitions("prog.v2.ex", {{"x", defs::Int(7)},
                                  {"name", defs::Str(common::SJIS("名前"))},
                                  {"arr", defs::Array({defs::Int(1), defs::Int(2)})}});
  NoticeRecorder notices;
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  EXPECT_TRUE(notices.Texts().empty());
  {
    // Held in an inner scope so that both holders release their references before Shutdown.
    HeldList held(main);
    ASSERT_NE(held.list, nullptr);
    EXPECT_EQ(held.list, MainEXFile_GetMainList());
    EXPECT_EQ(held.Int("x", 0), 7);
    EXPECT_EQ(held.Str("name"), common::SJIS("名前"));
    // Indexes start at 0, so index 1 of {1, 2} gives 2; the second argument is the default.
    EXPECT_EQ(held.list->GetArray("arr")->GetInt(1, 0), 2);
    EXPECT_EQ(held.Int("absent", 5), 5);
    // Each answer carries a reference: two holders, two releases, the list stays.
    HeldList second(main);
    EXPECT_EQ(second.list, held.list);
  }
  EXPECT_EQ(MainEXFile_GetReader(0), MainEXFile_GetMainList()) << "id 0 is the main list";
  EXPECT_EQ(MainEXFile_GetString("x", "d", 0), "d") << "numbers are not text";
  main.Shutdown();
  EXPECT_EQ(main.GetInterface(&guids::IEXReaderList), nullptr) << "gone with the components";
}

// A missing definition file is no error: the list exists, answers with the defaults and gives no
// notice. Only a file that is present but unreadable stops start-up.
TEST_F(DataFilesAtStartUp, WithoutADefinitionFileStartUpGoesOnWithEmptyDefinitions)
{
  NoticeRecorder notices;
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  EXPECT_TRUE(notices.Texts().empty());
  HeldList held(main);
  ASSERT_NE(held.list, nullptr);
  EXPECT_EQ(held.Int("x", 5), 5);
  EXPECT_FALSE(held.list->Exists("x"));
  main.Shutdown();
}

TEST_F(DataFilesAtStartUp, ABrokenDefinitionFileStopsStartUpWithItsMessages)
{
  struct Case {
    const char* what;
    defs::FileOptions options;
  };
  defs::FileOptions badSignature;
  badSignature.signature = "EXTX";
  defs::FileOptions truncated;
  truncated.truncateTo = 20;
  const Case cases[] = {{"bad signature", badSignature}, {"truncated", truncated}};
  for (const Case& c : cases) {
    components::standin::ResetAll();
    WriteDefinitions("code.ex", {{"x", defs::Int(7)}}, c.options);
    bool enginesStarted = false;
    WiringMachine::afterEngines = [&](CMainSystem&) { enginesStarted = true; };
    NoticeRecorder notices;
    CMainSystem main;
    EXPECT_FALSE(main.Init(0, "")) << c.what;
    // Run even though Init failed, so that the checks below see the state after the components
    // have been removed.
    main.Shutdown();
    EXPECT_FALSE(enginesStarted) << c.what;
    // The reader's own box with its log, then the start-up failure; both game-captioned.
    const auto texts = notices.Texts();
    // Must stop the test on a wrong count, since the next lines index both texts.
    ASSERT_EQ(texts.size(), 2u) << c.what;
    EXPECT_EQ(texts[0].rfind(kReaderFailurePrefix, 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("外部定義バイナリファイルの解析に失敗しました。"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], kDefinitionFailure) << c.what;
    EXPECT_EQ(notices.Captions(), (std::vector<std::string>{"Game", "Game"})) << c.what;
    EXPECT_EQ(korv40::mainsystem::GetMainSystem(), nullptr);
    EXPECT_EQ(MainEXFile_GetMainList(), nullptr) << "terminated with the components";
  }
}

TEST_F(DataFilesAtStartUp, InDebugModeTheLooseTextFoldersOverrideAndFill)
{
  WriteDebugFile();
  WriteDefinitions("code.ex", {{"x", defs::Int(1)}, {"y", defs::Int(2)}});
  folder.Write("game/DebugData/01_First/EX/a.txt", "x = 10\n");
  // The second folder repeats y with another value and adds z, which tells overriding from
  // filling.
  folder.Write("game/DebugData/02_Last/EX/b.txtex", "y = 20\nz = 30\n");
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  // The loose folders count only in debug mode, so the values below would mean nothing without it.
  ASSERT_TRUE(main.IsDebugMode());
  HeldList held(main);
  // The first folder overrides the file, so x goes from 1 to 10. The last one only fills gaps: y
  // stays 2 although b.txtex says 20, and z, absent from the file, becomes 30.
  EXPECT_EQ(held.Int("x", 0), 10);
  EXPECT_EQ(held.Int("y", 0), 2);
  EXPECT_EQ(held.Int("z", 0), 30);
  main.Shutdown();
}

TEST_F(DataFilesAtStartUp, TheSaveFilePrefixComesFromTheMainDefinitions)
{
  WriteDefinitions("code.ex", {{common::SJIS("Ｅ＿セーブファイル名＿接頭語"), defs::Str("Slot")}});
  std::string prefix;
  // Read in the hook and not after Init, to show that the definitions are already loaded by the
  // time the engines have started.
  WiringMachine::afterEngines = [&](CMainSystem&) {
    prefix = components::MainDefinitionString(common::SJIS("Ｅ＿セーブファイル名＿接頭語"), "");
  };
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  EXPECT_EQ(prefix, "Slot");
  main.Shutdown();
}

TEST_F(DataFilesAtStartUp, AReturnToTheTitleReadsTheDefinitionsAgain)
{
  WriteDefinitions("code.ex", {{"x", defs::Int(1)}});
  std::vector<int> values;
  // Allows one reset. The first run sees 1, requests the reset and leaves 0; the second run sees 0
  // and ends, so the loop can't go on for ever.
  int resets = 1;
  WiringMachine::onRun = [&](CMainSystem& main) {
    HeldList held(main);
    values.push_back(held.Int("x", 0));
    if (resets-- > 0) {
      // Rewritten while the program runs. The second value is 2 only if the reset reads the file
      // again instead of keeping the old list.
      WriteDefinitions("code.ex", {{"x", defs::Int(2)}});
      main.RequestReset();
    }
  };
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  EXPECT_EQ(main.Run(), 0);
  EXPECT_EQ(values, (std::vector<int>{1, 2}));
  // Run has removed the components by the time it returns, without a call to Shutdown here.
  EXPECT_EQ(MainEXFile_GetMainList(), nullptr);
}

TEST_F(DataFilesAtStartUp, TheArchiveFactoryAnswersItsGuidAndLooksInTheStartFolder)
{
  ASSERT_TRUE(testsupport::archive::WriteBytes(
      (folder.Path() / "game" / "Data.opk").string(),
      testsupport::archive::WriteArchiveV2(testsupport::archive::SArchiveLayout({{"a.txt", {1, 2}}}))));
  CMainSystem main;
  ASSERT_TRUE(main.Init(0, ""));
  auto* factory = static_cast<IOPKFactory*>(main.GetInterface(&guids::IOPKFactory));
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory, static_cast<IOPKFactory*>(components::ArchiveFactory()));
  // Both GUIDs lead to one and the same factory object.
  EXPECT_EQ(static_cast<IOPKFactory*>(main.GetInterface(&kGuidOPKFactory)), factory);
  // Exists ignores the extension asked for: "Data.qnt" is found because Data.opk is there.
  EXPECT_TRUE(factory->Exists("Data.qnt"));
  EXPECT_FALSE(factory->Exists("Other"));
  // The number is the caller's own slot, under which GetFile finds the open archive again.
  ASSERT_TRUE(factory->Open(3, "Data.opk"));
  EXPECT_EQ(factory->GetFile(3)->GetCount(), 1);
  main.Shutdown();
}

TEST_F(DataFilesAtStartUp, AnArchiveWithoutItsRebuiltMarkIsReportedOutsideDebugMode)
{
  const char* const kWarning =
      "OPKファイルがリビルドされていません\nこのOPKファイルはマスターデータに含めないでください";
  ASSERT_TRUE(testsupport::archive::WriteBytes(
      (folder.Path() / "game" / "Raw.opk").string(),
      testsupport::archive::WriteArchiveV2(testsupport::archive::SArchiveLayout({{"a", {1}}}, 0))));
  // An engine opens the archive while the machine starts, as the CG manager does.
  WiringMachine::afterEngines = [](CMainSystem& main) {
    // Opened during start-up, so the notice has to come from within Init.
    static_cast<IOPKFactory*>(main.GetInterface(&guids::IOPKFactory))->Open(2, "Raw.opk");
  };
  // The order matters: the debug file stays in the folder once written, so the run without debug
  // mode must come first.
  for (bool debug : {false, true}) {
    if (debug) WriteDebugFile();
    // Created before the main system, to catch what Init reports.
    NoticeRecorder notices;
    CMainSystem main;
    ASSERT_TRUE(main.Init(0, ""));
    EXPECT_EQ(main.IsDebugMode(), debug);
    std::vector<std::string> expected;
    if (!debug) expected.push_back(kWarning);
    EXPECT_EQ(notices.Texts(), expected) << "debug " << debug;
    main.Shutdown();
  }
}

}  // namespace
